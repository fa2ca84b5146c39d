// Figures of the results log: appending one entry as the end of a game does,
// loading the cumulative view, and the RTF reader and writer on their own, for
// logs of 100, 1,000 and 10,000 entries, against copying the largest log with
// fsync. Usage: bench_log [runs]
#include "BenchFigures.h"
#include "app/Program.h"
#include "results/ResultsEntry.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"
#include "ui/Fonts.h"
#include "ui/FrmSEISEKI.h"
#include "ui/RealServices.h"
#include "ui/RichTextBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using BenchFigures::median;

// The leading slash lets the name be appended straight to a folder path.
const QString LogName = QStringLiteral("/Wmiss.rtf");

// One entry as the end of a game builds it in Ric2: every fourth game has a
// miss, which makes about 500 bytes of RTF an entry.
QString entryText(int game)
{
    // Game n is stamped n minutes after the base time, and only games with n % 4 == 3 carry a
    // miss.
    GameResult result;
    result.userName = QStringLiteral("山田太郎");
    result.when = QDateTime(QDate(2024, 5, 7), QTime(9, 5, 7)).addSecs(game * 60);
    result.caption = QStringLiteral("市区町村名問題ランダムモード");
    result.questionTotal = 59;
    if (game % 4 == 3)
        result.missAnswers = {QStringLiteral("表町\tおもて")};
    // Each piece is preceded by a newline, so every entry text starts with one and entries
    // concatenate directly.
    QString text;
    for (const QString &piece : ResultsEntry::pieces(result))
        text += QLatin1Char('\n') + piece;
    return text;
}

// A failed open and a short write both end the program.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("bench_log: cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("bench_log: cannot read %s", qPrintable(path));
    return file.readAll();
}

// Wall-clock milliseconds of one call of action.
double milliseconds(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed() / 1e6;
}

// Calls run the given number of times and returns the median; runs is at least 1 from main, which
// keeps the vector given to median from being empty.
double medianOf(int runs, const std::function<double()> &run)
{
    std::vector<double> values;
    for (int i = 0; i < runs; ++i)
        values.push_back(run());
    return median(values);
}

// The whole file is read first, then written in one POSIX write and forced to disk with fsync
// before returning, so the timed copy includes reaching the disk; a partial write counts as a
// failure.
void copyWithFsync(const QString &from, const QString &to)
{
    const QByteArray bytes = readFile(from);
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
        qFatal("bench_log: cannot copy to %s", qPrintable(to));
    ::close(fd);
}

// Converts the label to UTF-8 for the shared printer; the temporary bytes live until the call
// returns.
void row(const QString &figure, double value, const char *unit, const char *target = "", int met = -1)
{
    BenchFigures::row(figure.toUtf8().constData(), value, unit, target, met);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchFigures::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    Fonts::installFontSubstitutes();
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 21;

    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("bench_log: no temporary folder");
    // Entry 3 is one with a miss, since 3 % 4 == 3, so each appended entry has one.
    const QString entry = entryText(3);
    std::printf("%-44s %10s %-6s %-22s %s\n", "figure", "value", "unit", "target", "");
    QString fourGames;
    for (int i = 0; i < 4; ++i)
        fourGames += entryText(i);
    // Subtracting the RTF of an empty text removes the document's fixed header and trailer;
    // entries 0 to 3 hold one miss, as a typical four games do, and the difference is divided by
    // 4.
    const double entryBytes = (Rtf::write(fourGames).size() - Rtf::write(QString()).size()) / 4.0;
    row(QStringLiteral("RTF bytes per entry"), entryBytes, "B", "about 500");

    // Indices 0 to 2 of sizes, append and copy line up; the growth figure at the end reads indices
    // 1 and 2.
    const int sizes[] = {100, 1000, 10000};
    double append[3] = {};
    double copy[3] = {};
    for (int s = 0; s < 3; ++s) {
        const int entries = sizes[s];
        // Each size gets its own subfolder, so each Program below sees only its own log.
        const QString folder = dir.filePath(QString::number(entries));
        QDir().mkpath(folder);
        QString log;
        for (int i = 0; i < entries; ++i)
            log += entryText(i);
        const QString path = folder + LogName;
        writeFile(path, Rtf::write(log));
        // The English locale groups digits, so 10000 is shown as 10,000.
        const QString label = QLocale(QLocale::English).toString(entries);

        RealServices services;
        Program program(services.services);
        program.app.AppFolder = folder;
        FrmSEISEKI &results = program.frmSEISEKI();
        // Ric2 holds the entry that every timed append adds to the log.
        results.Ric2->setText(entry);

        // The append step of the end of a game, each run next to a copy of the
        // log with fsync, so that both meet the same state of the disk.
        const QString copyPath = folder + QStringLiteral("/copy.rtf");
        std::vector<double> appends;
        std::vector<double> copies;
        for (int run = 0; run < runs; ++run) {
            // Each run loads the log, adds the entry and saves it back to the same path, so the
            // log grows by one entry per run.
            appends.push_back(milliseconds([&] {
                results.RicDamy->LoadFile(path);
                results.RicSaveDamy->setText(results.RicDamy->text() + results.Ric2->text());
                results.RicSaveDamy->SaveFile(path);
            }));
            // The old copy is removed first so every copy creates its file anew.
            QFile::remove(copyPath);
            copies.push_back(milliseconds([&] { copyWithFsync(path, copyPath); }));
        }
        append[s] = median(appends);
        copy[s] = median(copies);
        row(QStringLiteral("append, %1 entries (median of %2)").arg(label).arg(runs), append[s], "ms",
            entries == 10000 ? "< 150 ms" : "", entries == 10000 ? append[s] < 150 : -1);
        row(QStringLiteral("copy with fsync, %1 entries").arg(label), copy[s], "ms");

        // The cumulative view, from the click to a painted window.
        results.show();
        QApplication::processEvents();
        // Each run first clears Ric1 and switches back to Ric2, letting events settle outside the
        // timing, so only entering the cumulative view and the repaint are measured.
        const double view = medianOf(runs, [&] {
            results.Ric1->setText(QString());
            results.Ric2->show();
            results.Ric1->hide();
            QApplication::processEvents();
            return milliseconds([&] {
                results.enterCumulativeView();
                results.repaint();
            });
        });
        results.hide();
        row(QStringLiteral("cumulative view, %1 entries").arg(label), view, "ms");

        // Only the largest log is measured on its own and compared with the copy.
        if (entries == 10000) {
            const QByteArray document = readFile(path);
            QString text;
            const double read =
                medianOf(runs, [&] { return milliseconds([&] { text = *Rtf::plainText(document); }); });
            const double write = medianOf(runs, [&] { return milliseconds([&] { Rtf::write(text); }); });
            row(QStringLiteral("log size, 10,000 entries"), document.size() / 1e6, "MB");
            row(QStringLiteral("RTF read alone, 10,000 entries"), read, "ms", "tens of ms", read < 100);
            row(QStringLiteral("RTF write alone, 10,000 entries"), write, "ms", "tens of ms", write < 100);
            // Above 3 the append costs more than three copies of the log with fsync.
            const double ratio = append[s] / copy[s];
            row(QStringLiteral("append / copy with fsync, 10,000 entries"), ratio, "x", "<= 3", ratio <= 3);
        }
    }
    // Linear: ten times the entries cost at most about ten times the time.
    const double growth = append[2] / append[1];
    // The check allows a growth of up to 12 times, a margin over the tenfold of linear growth.
    row(QStringLiteral("append growth 1,000 -> 10,000 entries"), growth, "x", "<= 10 (linear)", growth <= 12);
    std::fflush(stdout);
    return 0;
}
