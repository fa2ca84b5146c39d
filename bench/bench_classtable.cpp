// Figures of the class view on a shared log of 100,000 entries by 300
// players: parsing the log text, then making the class table and showing it,
// together against their target, and the table alone.
// Usage: bench_classtable [runs]
#include "BenchFigures.h"
#include "record/ClassTable.h"
#include "record/LogParser.h"
#include "results/ResultsEntry.h"
#include "ui/ClassView.h"
#include "ui/Fonts.h"
#include "ui/RealServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using BenchFigures::median;
using BenchFigures::row;

constexpr int Entries = 100000;
constexpr int Players = 300;

QStringList townNames()
{
    QStringList names;
    for (int i = 1; i <= 59; ++i)
        names << QStringLiteral("市町村%1町").arg(i);
    return names;
}

// Players take turns; every fourth game is of 東京都, every third followed by
// its retry; up to four misses a game.
QString logText(const QStringList &names)
{
    QString text;
    for (int game = 0; game < Entries; ++game) {
        GameResult result;
        result.userName = QStringLiteral("生徒%1").arg(game * 7 % Players, 3, 10, QLatin1Char('0'));
        result.when = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(qint64(game) * 600);
        result.retry = game % 3 == 2;
        const QString set = game % 4 == 3 ? QStringLiteral("東京都　") : QString();
        result.caption = result.retry ? QStringLiteral("  %1市区町村名問題順次モードリトライ").arg(set)
                                      : QStringLiteral("%1市区町村名問題順次モード").arg(set);
        result.questionTotal = result.retry ? 3 : 59;
        for (int miss = 0; miss < game % 5; ++miss)
            result.missAnswers << names[(game * 7 + miss * 13) % names.size()] + QStringLiteral("\tx");
        for (const QString &piece : ResultsEntry::pieces(result))
            text += QLatin1Char('\n') + piece;
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchFigures::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    Fonts::installFontSubstitutes();
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 11;

    RealServices real;
    ClassView view(real.services);
    view.resize(900, 600);
    view.show();

    const QStringList names = townNames();
    const QString text = logText(names);
    std::vector<double> parse, table, fill, total, processor;
    qsizetype games = 0, players = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t started = std::clock();
        const QList<Record::PlayedGame> parsed = Record::parseLog(text);
        const double parsedAt = timer.nsecsElapsed() / 1e6;
        view.setGames(parsed, Record::SpecifiedSet, QStringLiteral("福島県"), names);
        view.grdClass->repaint();
        const double filledAt = timer.nsecsElapsed() / 1e6;
        processor.push_back(double(std::clock() - started) * 1000 / CLOCKS_PER_SEC);
        players = Record::classTable(parsed, Record::SpecifiedSet, names).size();
        parse.push_back(parsedAt);
        fill.push_back(filledAt - parsedAt);
        total.push_back(filledAt);
        table.push_back(timer.nsecsElapsed() / 1e6 - filledAt);
        games = parsed.size();
    }
    if (games != Entries || players != Players) {
        std::fprintf(stderr, "bench_classtable: %lld games of %lld players, not %d of %d\n", qint64(games),
                     qint64(players), Entries, Players);
        return 1;
    }

    std::printf("%-44s %10s %-6s %-22s %s\n", "figure", "value", "unit", "target", "");
    row("class: parse 100,000 entries (median)", median(parse), "ms");
    // What the window does with the parsed games: the table made, then shown.
    row("class: table made, filled and painted", median(fill), "ms");
    row("class: of which the table alone", median(table), "ms");
    const double opened = median(total);
    row("class: parse and view, 100,000 entries", opened, "ms", "< 1000 ms", opened < 1000);
    // On a machine busy with other work the wall clock counts their turns too.
    row("class: the same in processor time", median(processor), "ms", "(information)");
    return 0;
}
