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

    const QByteArray before = Rtf::write(*old);
    const ResultsLog::InPlacePlan plan = ResultsLog::planInPlace(before, document);
    QByteArray state = before;
    for (const ResultsLog::Write &write : plan.writes) {
        if (state.size() < write.at + write.bytes.size())
            state.resize(write.at + write.bytes.size());
        state.replace(write.at, write.bytes.size(), write.bytes);
        const QString now = read(state.left(std::max(plan.size, before.size())));
        if (now != *old && now != appended)
            std::abort();
    }
    state.truncate(plan.size);
    if (read(state) != appended)
        std::abort();
    return 0;
}
