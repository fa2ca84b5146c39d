/*
 * Drives the learning mode in which the player clicks a named town on a map, reached through the
 * main window's menu. It checks the mode's questions, sounds, log entry and best score. Each test
 * builds a GameFixture, opens the learn window from mnuLearnFind and reaches the FindPage inside
 * it. Helpers click town centres on the page's TownMap and pick wrong towns from the atlas layout.
 * Results are read back from the fixture's recorded sound commands and log text, and the log text
 * is also passed to Record::parseLog to check that a round reads back as one game.
 */
#include "GameFixture.h"
#include "LinkedLearnWindows.h"

#include "atlas/Atlas.h"
#include "game/ChooseSet.h"
#include "modules/learn/FindPage.h"
#include "modules/learn/LearnWindow.h"
#include "modules/learn/TownMap.h"
#include "record/LogParser.h"
#include "ui/FrmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Line of 45 asterisks that opens and closes each expected log entry.
const QString Stars(45, QLatin1Char('*'));

// Looks up the learn window among the main window's children. It is null until a learning mode has
// been opened.
LearnWindow *learnWindow(GameFixture &game)
{
    return game.main.findChild<LearnWindow *>();
}

// Returns null when the menu action made no window, the window was never exposed, or its current
// page is not a FindPage, so callers can QVERIFY the pointer.
FindPage *openFind(GameFixture &game)
{
    game.main.mnuLearnFind->trigger();
    LearnWindow *window = learnWindow(game);
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return qobject_cast<FindPage *>(window->page());
}

void click(FindPage &page, int town)
{
    // Clicks with no modifiers at the point townCentre gives, so the page judges it as a click on
    // that town.
    QTest::mouseClick(page.map, Qt::LeftButton, {}, page.map->townCentre(town));
}

// Another town than the one asked, and another than those given.
int otherTown(const FindPage &page, int asked, const QList<int> &taken = {})
{
    // Scans town indexes from 0 upward and returns the lowest free one, or -1 when every town is
    // excluded. For example, asked 1 with taken {0, 2} gives 3.
    const int count = int(page.map->atlasLayout()->towns.size());
    for (int town = 0; town < count; ++town)
        if (town != asked && !taken.contains(town))
            return town;
    return -1;
}

// Counts exact matches only, so "MMC play" and "MMCbad play" are tallied apart.
int count(const QStringList &sounds, const QString &command)
{
    return int(sounds.count(command));
}

} // namespace

// Each slot builds its own GameFixture, so the tests share no game state.
class TestLearnFind : public QObject
{
    Q_OBJECT

  private slots:
    // Runs once before any test, so every learn window opened in this run uses what
    // useLinkedLearnWindows sets up.
    void initTestCase() { useLinkedLearnWindows(); }
    void menuGreyedDuringAGame();
    void findPlayedByClicks();
    void randomOrderAsksEveryTownOnce();
};

void TestLearnFind::menuGreyedDuringAGame()
{
    GameFixture game;
    // Nothing of the learning modes exists before they are first used.
    QVERIFY(!learnWindow(game));
    game.start(0);
    // No menu is popped up here, so aboutToShow is emitted by hand before each check and the
    // entries are read after it. While a game runs, each entry must be disabled.
    emit game.main.mnuLearn->aboutToShow();
    for (QAction *entry : game.main.mnuLearn->actions())
        QVERIFY2(!entry->isEnabled(), qPrintable(entry->text()));
    // After the click on cmdTiikihenkou, every entry of the learn menu must be enabled again.
    game.main.cmdTiikihenkou->click();
    emit game.main.mnuLearn->aboutToShow();
    for (QAction *entry : game.main.mnuLearn->actions())
        QVERIFY2(entry->isEnabled(), qPrintable(entry->text()));
    // Refreshing the menu alone must open no learn window.
    QVERIFY(!learnWindow(game));
}

// 東京都 in code order: the first town found after one wrong click, the
// second missed after three, every other at once; then the miss again.
void TestLearnFind::findPlayedByClicks()
{
    GameFixture game;
    QVERIFY(changeQuestionSet(game.main, QStringLiteral("13")));
    FindPage *page = openFind(game);
    QVERIFY(page);
    QCOMPARE(learnWindow(game)->windowTitle(), QStringLiteral("学習　東京都　地図で探す"));
    const QVector<Atlas::Town> towns = page->map->atlasLayout()->towns;
    // Set "13" has 62 towns, which fixes the counts below: "あと 62" at the start and the tallies
    // out of 62 in the log and summary.
    QCOMPARE(towns.size(), 62);

    page->cmdStart->click();
    QCOMPARE(page->currentTown(), 0);
    QCOMPARE(page->lblQuestion->text(), QStringLiteral("千代田区（ちよだく）はどこ？"));
    QCOMPARE(page->lblLeft->text(), QStringLiteral("あと 62"));
    // No tip may name the towns while they are asked.
    QVERIFY(!page->map->nameTips());

    // With 0 asked and nothing taken, this picks town 1, the next question in order. Clicking it
    // now must count as a wrong answer, not as answering town 1.
    const int firstWrong = otherTown(*page, 0);
    click(*page, firstWrong);
    // A wrong click keeps the same question and flashes the town that was clicked.
    QCOMPARE(page->currentTown(), 0);
    QCOMPARE(page->map->flashingTown(), firstWrong);
    QCOMPARE(count(game.sounds(), "MMCbad play"), 1);
    click(*page, 0);
    QCOMPARE(page->currentTown(), 1);
    QCOMPARE(count(game.sounds(), "MMC play"), 1);

    QList<int> wrong;
    // Picks wrong towns 0, 2 and 3 in that order, each one new, so the third miss on town 1 is
    // reached without clicking any town twice.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(page->currentTown(), 1);
        wrong << otherTown(*page, 1, wrong);
        click(*page, wrong.last());
    }
    QCOMPARE(count(game.sounds(), "MMCbad play"), 4);
    QCOMPARE(page->map->flashingTown(), wrong.last());
    // After the third wrong click the question is given up: town 1 blinks to show where it was,
    // the flash stays on the last wrong town, and the next town is asked, leaving 60.
    QCOMPARE(page->map->blinkingTown(), 1);
    QCOMPARE(page->currentTown(), 2);
    QCOMPARE(page->lblLeft->text(), QStringLiteral("あと 60"));

    // Clicks each remaining town correctly until currentTown reports -1 for the end of the round.
    // The good sounds add up to 1 for town 0 plus 60 for towns 2 to 61, giving 61.
    while (page->currentTown() >= 0)
        click(*page, page->currentTown());
    QCOMPARE(count(game.sounds(), "MMC play"), 61);
    // The round had misses, so MMCerai is not heard; it plays once after the perfect round at the
    // end.
    QCOMPARE(count(game.sounds(), "MMCerai play"), 0);
    QVERIFY(page->map->nameTips());

    // Only the given-up town 1 is listed, with its three wrong answers joined by "、" in the order
    // clicked, so the tally reads 1 of 62.
    const QString entry =
        QStringLiteral("\r\nたろう\t2024/05/07\t9:05:07\r\n\t東京都　地図で探すモード  $$$$$\r\n"
                       "\r\n解 答\t  誤 答\r\n") +
        Stars + QStringLiteral("\r\n") + towns[1].name + QLatin1Char('\t') + towns[wrong[0]].name +
        QStringLiteral("、") + towns[wrong[1]].name + QStringLiteral("、") + towns[wrong[2]].name +
        QStringLiteral("\r\n\r\n") + QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  1/62\r\n") +
        Stars;
    QCOMPARE(game.logText(), entry);
    // Towns 0 and 1 were both not right at the first click, so first-try answers are 62 - 2 = 60.
    // Yet only town 1 counts as a miss.
    QVERIFY(page->lblSummary->text().contains(QStringLiteral("一回目で正解　60 / 62")));
    QVERIFY(page->lblSummary->text().contains(QStringLiteral("ミス　1")));
    QVERIFY(page->lblSummary->text().contains(QStringLiteral("自己ベスト　60 / 62　0:00　新記録！")));

    // The record reads it as a game of its own, with its miss.
    const QList<Record::PlayedGame> games = Record::parseLog(game.logText());
    QCOMPARE(games.size(), 1);
    QCOMPARE(games[0].kind, Record::GameKind::Find);
    QCOMPARE(games[0].set, QStringLiteral("13"));
    QCOMPARE(games[0].misses.size(), 1);
    QCOMPARE(games[0].misses[0].right, towns[1].name);

    // The miss again: its round is logged as a retry, and leaves the best as it was.
    QVERIFY(page->cmdRetryMisses->isVisible());
    // The retry's start is checked by the one extra MMCshut sound it plays, measured against the
    // count so far.
    const int shuts = count(game.sounds(), "MMCshut play");
    page->cmdRetryMisses->click();
    QCOMPARE(count(game.sounds(), "MMCshut play"), shuts + 1);
    // Only the missed town 1 is asked again, so one is left.
    QCOMPARE(page->currentTown(), 1);
    QCOMPARE(page->lblLeft->text(), QStringLiteral("あと 1"));
    click(*page, 1);
    QCOMPARE(page->currentTown(), -1);
    // The retry is appended after the first entry, with its own header and a single padded line
    // counting the retried answers.
    QCOMPARE(game.logText(),
             entry +
                 QStringLiteral("\r\nたろう\t2024/05/07\t9:05:07\r\n\t東京都　地図で探すモードリトライ\r\n") +
                 QString(45, QLatin1Char(' ')) + QStringLiteral("1問 リトライ正解\r\n") + Stars);
    QVERIFY(!page->cmdRetryMisses->isVisible());
    QVERIFY(page->lblSummary->text().contains(QStringLiteral("自己ベスト　60 / 62　0:00")));
    // A retry does not count toward the best, so the new-record mark is gone.
    QVERIFY(!page->lblSummary->text().contains(QStringLiteral("新記録")));

    // A worse whole round later keeps the best; a perfect one takes its place.
    page->cmdAgain->click();
    // cmdAgain leaves the finished round, and cmdStart begins a new whole round in code order.
    page->cmdStart->click();
    // The fake clock moves 95 seconds before the first answer, so this round's time reads 1:35 (95
    // = 60 + 35). The first round's 0:00 shows the clock stood still during it.
    game.fake.clock.time = game.fake.clock.time.addSecs(95);
    while (page->currentTown() >= 0)
        click(*page, page->currentTown());
    // A perfect round plays MMCerai once, and its 62 of 62 beats the earlier 60, so it becomes the
    // best.
    QCOMPARE(count(game.sounds(), "MMCerai play"), 1);
    QVERIFY2(page->lblSummary->text().contains(QStringLiteral("自己ベスト　62 / 62　1:35　新記録！")),
             qPrintable(page->lblSummary->text()));
}

void TestLearnFind::randomOrderAsksEveryTownOnce()
{
    GameFixture game;
    QVERIFY(changeQuestionSet(game.main, QStringLiteral("13")));
    FindPage *page = openFind(game);
    QVERIFY(page);
    // Chosen and started from the keyboard.
    page->optSequential->setFocus();
    // Down on the checked sequential option moves the check to optRandom. Return there starts the
    // round without a click on cmdStart.
    QTest::keyClick(page->optSequential, Qt::Key_Down);
    QVERIFY(page->optRandom->isChecked());
    QTest::keyClick(page->optRandom, Qt::Key_Return);
    QList<int> asked;
    // Answers whichever town is asked and records the order it came in.
    while (page->currentTown() >= 0) {
        asked << page->currentTown();
        click(*page, page->currentTown());
    }
    // Once sorted, the asked towns run from 0 to 61 with no two equal, so each of the 62 towns was
    // asked exactly once.
    QCOMPARE(asked.size(), 62);
    QList<int> sorted = asked;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted.first(), 0);
    QCOMPARE(sorted.last(), 61);
    QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    // The random order must differ from code order.
    QVERIFY(asked != sorted);
    // A round with no miss logs the all-correct line instead of a table of misses, with its own
    // padding of 49 spaces.
    QVERIFY(game.logText().contains(QStringLiteral("\t東京都　地図で探すモード  $$$$$\r\n") +
                                    QString(49, QLatin1Char(' ')) + QStringLiteral("62問 全問正解")));
}

QTEST_MAIN(TestLearnFind)
#include "tst_learnfind.moc"
