// After any log the fuzzer makes, one append leaves the old text followed
// exactly by the new entry, whether the new file replaces the old one or the
// log is written in place, where every state the file passes through must
// read as the old log or the new one.
#include "results/ResultsLog.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString read(const QByteArray &document)
{
    const std::optional<QString> text = Rtf::plainText(document, Rtf::LineBreak::CrLf);
    if (!text)
        std::abort();
    return *text;
}

// Every state the plan passes through reads as the old log or the new one.
void appendHolds(const QByteArray &before, const ResultsLog::InPlacePlan &plan, const QString &old,
                 const QString &appended)
{
    QByteArray state = before;
    for (const ResultsLog::Write &write : plan.writes) {
        if (state.size() < write.at + write.bytes.size())
            state.resize(write.at + write.bytes.size());
        state.replace(write.at, write.bytes.size(), write.bytes);
        const QString now = read(state.left(std::max(plan.size, before.size())));
        if (now != old && now != appended)
            std::abort();
    }
    state.truncate(plan.size);
    if (read(state) != appended)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QString> old = Rtf::plainText(bytes, Rtf::LineBreak::CrLf);
    if (!old)
        return 0;
    static const QString entries[] = {
        QStringLiteral("\r\nたろう\t2024/05/07\t9:05:07\r\n\t市区町村名問題順次モード  $$$$$\r\n") +
            QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\r\n") +
            QString(45, QLatin1Char('*')),
        QStringLiteral("\r\nTaro\t2024/05/07\t9:05:07\r\n\r\n表町\tソ\\{}\r\n\r\n"),
        QStringLiteral("\r\n 1-\t😀\r\n"),
    };
    const QString &entry = entries[size % 3];
    const QString appended = *old + entry;
    const QByteArray document = Rtf::write(appended);
    if (read(document) != appended)
        std::abort();

    // The fuzzer's bytes themselves as the log, then the log as this program writes it.
    const QByteArray logs[] = {bytes, Rtf::write(*old)};
    for (const QByteArray &before : logs) {
        const std::optional<ResultsLog::InPlacePlan> plan = ResultsLog::planInPlace(before, document);
        // Another program's document may have no such steps: then the save is refused.
        if (!plan && &before == &logs[0])
            continue;
        if (!plan)
            std::abort();
        appendHolds(before, *plan, *old, appended);
    }
    return 0;
}
