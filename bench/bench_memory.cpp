// Figures of the memory of every town: building it from a results log of
// 10,000 entries into a new file (the answers the log implies, then the one
// transaction that writes them), and one answer written as a game writes it.
// Usage: bench_memory [runs]
#include "BenchFigures.h"
#include "learn/MemoryFromLog.h"
#include "learn/TownMemoryStore.h"
#include "record/LogParser.h"
#include "results/ResultsEntry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <vector>

namespace {

using BenchFigures::median;
using BenchFigures::row;

// Towns is also the question total of a normal game, so every town is asked once a game.
constexpr int Entries = 10000;
constexpr int Towns = 59;

// The 59 names 町1 to 町59, used both in the log and as every set's towns.
QStringList townNames()
{
    QStringList names;
    for (int i = 1; i <= Towns; ++i)
        names << QStringLiteral("町%1").arg(i);
    return names;
}

// Two players; a normal game with up to four misses, every third game followed
// by its retry, as the record's benchmark plays them.
QString logText(const QStringList &names)
{
    QString text;
    QStringList lastMisses;
    for (int game = 0; game < Entries; ++game) {
        GameResult result;
        // Every fifth game is played by the other player, so the two players interleave in the
        // log.
        result.userName = game % 5 == 0 ? QStringLiteral("佐藤花子") : QStringLiteral("山田太郎");
        result.when = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(qint64(game) * 3600);
        // A retry follows only a game with misses; it asks as many questions as that game missed
        // and misses only the first of them again.
        result.retry = game % 3 == 2 && !lastMisses.isEmpty();
        result.caption = result.retry ? QStringLiteral("  市区町村名問題順次モードリトライ")
                                      : QStringLiteral("市区町村名問題順次モード");
        result.questionTotal = result.retry ? lastMisses.size() : Towns;
        QStringList misses;
        if (result.retry)
            misses = lastMisses.mid(0, 1);
        else
            for (int miss = 0; miss < game % 5; ++miss)
                misses << names[(game * 7 + miss * 13) % names.size()];
        for (const QString &miss : std::as_const(misses))
            result.missAnswers << miss + QStringLiteral("\tx");
        // A retry's misses become the next game's lastMisses too, so a retry is possible only when
        // the game just before it had misses.
        lastMisses = misses;
        for (const QString &piece : ResultsEntry::pieces(result))
            text += QLatin1Char('\n') + piece;
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which max raises to 1; the default is 5 runs.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QStringList names = townNames();
    const QString text = logText(names);
    // The set given is ignored; every set is taken to hold the same 59 towns.
    const auto townsOf = [&](const QString &) { return names; };

    std::vector<double> implied, built, total;
    qsizetype answers = 0;
    for (int run = 0; run < runs; ++run) {
        // A new temporary folder each run, so every rebuild writes into a new file.
        QTemporaryDir dir;
        QElapsedTimer timer;
        timer.start();
        const QList<Record::PlayedGame> games = Record::parseLog(text);
        const QList<Learn::TownAnswer> fromLog = Learn::answersFromLog(games, townsOf);
        // This mark includes parsing the log text, not only deriving the answers.
        implied.push_back(timer.nsecsElapsed() / 1e6);
        const qint64 before = timer.nsecsElapsed();
        Learn::TownMemoryStore store(dir.filePath(QStringLiteral("progress.sqlite")));
        if (!store.rebuild(fromLog))
            qFatal("rebuild failed: %s", qPrintable(store.errorString()));
        // built is the rebuild alone, and total is parse, answers and rebuild, both from the same
        // timer start.
        built.push_back((timer.nsecsElapsed() - before) / 1e6);
        total.push_back(timer.nsecsElapsed() / 1e6);
        // All runs derive the same answers, so the count from the last run stands for all.
        answers = fromLog.size();
    }

    std::vector<double> single;
    {
        QTemporaryDir dir;
        Learn::TownMemoryStore store(dir.filePath(QStringLiteral("progress.sqlite")));
        const QDateTime start(QDate(2026, 4, 6), QTime(9, 0));
        // Twenty times runs single answers into one store: the towns cycle every 59 answers, every
        // fourth answer (i % 4 == 0) is wrong, and answers are 5 seconds apart.
        for (int i = 0; i < 20 * runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            if (!store.answer(QStringLiteral("山田太郎"), QStringLiteral("07"), names[i % Towns], i % 4 != 0,
                              start.addSecs(i * 5), QStringLiteral("normal")))
                qFatal("answer failed: %s", qPrintable(store.errorString()));
            single.push_back(timer.nsecsElapsed() / 1e6);
        }
    }

    // The count is cast to long long to match %lld on every platform.
    std::printf("Memory of every town (median of %d runs; %lld answers implied by %d entries)\n", runs,
                static_cast<long long>(answers), Entries);
    row("log text to answers (parse included)", median(implied), "ms");
    row("answers into a new file, one transaction", median(built), "ms");
    const double whole = median(total);
    row("memory built from a 10,000-entry log", whole, "ms", "< 1000 ms", whole < 1000);
    row("one answer written (file synced)", median(single), "ms");
    return 0;
}
