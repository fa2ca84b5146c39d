// Figures of the learner's record on a log of 10,000 entries: parsing the log
// text alone, and F5 up to the window painted on screen, against the results
// window's cumulative view of the same log as the yardstick, and F5 for a set
// whose map is drawn from the boundary data, run interleaved;
// and listing the players of logs of 50,000 and 100,000 different names.
// Usage: bench_record [program folder] [runs]
#include "BenchFigures.h"
#include "app/Modules.h"
#include "app/Program.h"
#include "app/Services.h"
#include "data/Connection.h"
#include "data/QuestionSet.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "record/LogParser.h"
#include "record/MissStatistics.h"
#include "results/ResultsEntry.h"
#include "results/RtfWriter.h"
#include "ui/Fonts.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/RealServices.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using BenchFigures::median;
using BenchFigures::programFolder;
using BenchFigures::row;

constexpr int Entries = 10000;

// Two players; a normal game with up to four misses of real names, every
// third game followed by its retry.
QString logText(const QStringList &names)
{
    QString text;
    for (int game = 0; game < Entries; ++game) {
        GameResult result;
        result.userName = game % 5 == 0 ? QStringLiteral("佐藤花子") : QStringLiteral("山田太郎");
        result.when = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(qint64(game) * 3600);
        result.retry = game % 3 == 2;
        result.caption = result.retry ? QStringLiteral("  市区町村名問題順次モードリトライ")
                                      : QStringLiteral("市区町村名問題順次モード");
        result.questionTotal = result.retry ? 3 : 59;
        for (int miss = 0; miss < game % 5; ++miss)
            result.missAnswers << names[(game * 7 + miss * 13) % names.size()] + QStringLiteral("\tx");
        for (const QString &piece : ResultsEntry::pieces(result))
            text += QLatin1Char('\n') + piece;
    }
    return text;
}

// Median milliseconds to list the players of games each by a name of its own,
// the most a list of players can hold.
double playersList(int names, int runs)
{
    QList<Record::PlayedGame> games(names);
    for (int i = 0; i < names; ++i)
        games[i].player = QStringLiteral("生徒%1").arg(i);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const qsizetype listed = Record::players(games).size();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (listed != names) {
            std::fprintf(stderr, "bench_record: listed %lld players of %d\n", qint64(listed), names);
            std::exit(1);
        }
    }
    return median(times);
}

// Shows a window and returns once it has been painted; the time it took is noted.
class TimedWindows : public ModalWindows
{
  public:
    void showModal(QDialog &window) override
    {
        window.show();
        window.repaint();
        QApplication::processEvents();
        shownAfter = timer.nsecsElapsed() / 1e6;
        window.hide();
    }
    QElapsedTimer timer;
    double shownAfter = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    BenchFigures::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    Fonts::installFontSubstitutes();
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 11;
    const QString source = programFolder();
    if (!QFile::exists(source + QStringLiteral("/kestoradaze.mdb"))) {
        std::fprintf(stderr, "bench_record: no program folder at %s\n", qPrintable(source));
        return 1;
    }
    QTemporaryDir folder;
    for (const QString &name : QDir(source).entryList(QDir::Files))
        QFile::copy(source + QLatin1Char('/') + name, folder.filePath(name));

    Modules::setFolder(source + QStringLiteral("/modules"));
    RealServices real;
    TimedWindows windows;
    Services services{real.messages, windows, real.sound, real.process, real.clock};
    Program program(services);
    program.app.AppFolder = folder.path();
    program.app.UserName = QStringLiteral("山田太郎");
    FrmSEISEKI &results = program.frmSEISEKI();
    FrmMain &main = program.frmMain();
    main.Form_Load();
    main.show();
    QApplication::processEvents();

    QStringList names;
    RecordSet table;
    table.openTable(*program.app.dbConnection, TownData::Table);
    for (table.moveFirst(); !table.eof(); table.moveNext())
        names << table.field(TownData::NameField).toString();
    const QString text = logText(names);
    RichTextBox writer;
    writer.setText(text);
    writer.SaveFile(program.app.path(QStringLiteral("/Wmiss.rtf")));
    const QString stored = [&] {
        RichTextBox box;
        box.LoadFile(program.app.path(QStringLiteral("/Wmiss.rtf")));
        return box.text();
    }();

    // A set drawn from the boundary data: its map is drawn as the window opens.
    QString error;
    const std::optional<QuestionSet> drawn = loadQuestionSet(folder.path(), QStringLiteral("01d"), &error);
    if (!drawn) {
        std::fprintf(stderr, "bench_record: %s\n", qPrintable(error));
        return 1;
    }
    const QuestionSet specified = program.app.Set;

    std::vector<double> parse, open, openDrawn, yardstick;
    int games = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        games = int(Record::parseLog(stored).size());
        parse.push_back(timer.nsecsElapsed() / 1e6);

        windows.timer.start();
        main.mnuNigate->trigger();
        open.push_back(windows.shownAfter);

        program.app.Set = *drawn;
        windows.timer.start();
        main.mnuNigate->trigger();
        openDrawn.push_back(windows.shownAfter);
        program.app.Set = specified;

        windows.timer.start();
        results.enterCumulativeView();
        windows.showModal(results);
        yardstick.push_back(windows.shownAfter);
    }
    if (games != Entries) {
        std::fprintf(stderr, "bench_record: parsed %d games of %d\n", games, Entries);
        return 1;
    }

    std::printf("%-44s %10s %-6s %-22s %s\n", "figure", "value", "unit", "target", "");
    row("record: parse 10,000 entries (median)", median(parse), "ms");
    const double opened = median(open);
    row("record: F5 to window painted, 10,000 entries", opened, "ms", "< 150 ms", opened < 150);
    const double openedDrawn = median(openDrawn);
    row("record: the same, a set drawn from data", openedDrawn, "ms", "< 150 ms", openedDrawn < 150);
    row("results: cumulative view painted (yardstick)", median(yardstick), "ms");
    const double half = playersList(50000, runs);
    const double full = playersList(100000, runs);
    row("record: players list, 50,000 names", half, "ms");
    row("record: players list, 100,000 names", full, "ms");
    // Linear: twice the names, about twice the time; quadratic would be four.
    row("record: players list, 100,000 / 50,000", full / half, "x", "< 3 (linear)", full / half < 3);
    return 0;
}
