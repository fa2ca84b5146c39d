// The player's memory of towns as the game keeps it: every answer, 今日の復習
// with the clock moved on, practice by the schedule, the record's states.
#include "GameFixture.h"

#include "app/Modules.h"
#include "game/RememberAnswer.h"
#include "game/TownMemory.h"
#include "learn/TownMemoryStore.h"
#include "results/RtfWriter.h"
#include "ui/FrmMain.h"
#include "ui/FrmNigate.h"
#include "ui/ImageControl.h"
#include "ui/NigateMap.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

namespace {

// Forty-five asterisks: the rule normalGame puts at the end of every game's text, after either the
// perfect line or the miss count.
const QString Stars(45, QLatin1Char('*'));

// Moves the memory's clock on by whole days for one test.
class ClockAhead
{
  public:
    // From construction on, the day count sits in the environment variable
    // ZUNKERA_TEST_CLOCK_DAYS, and set may change it while the object lives.
    explicit ClockAhead(int days) { set(days); }
    // Unsets rather than restores, so if two ClockAhead objects are alive at once, no offset is
    // left once the inner one is destroyed.
    ~ClockAhead() { qunsetenv("ZUNKERA_TEST_CLOCK_DAYS"); }
    void set(int days) { qputenv("ZUNKERA_TEST_CLOCK_DAYS", QByteArray::number(days)); }
};

// What ファイル shows for 今日の復習 once opened.
QString reviewEntry(GameFixture &game)
{
    // Emitting aboutToShow lets whatever is connected to ファイル update the entry as opening the menu
    // would. The result is the entry's text plus " greyed" when it is disabled, as in "今日の復習 (0)
    // greyed".
    emit game.main.mnuFile->aboutToShow();
    return game.main.mnuReview->text() +
           (game.main.mnuReview->isEnabled() ? QString() : QStringLiteral(" greyed"));
}

// たろう's normal game of the specified set on a day, missing the given names.
QString normalGame(const QDate &day, const QStringList &missed)
{
    // The header carries たろう, the day as yyyy/MM/dd and a fixed 8:00:00 for every day. A game with
    // no misses ends on a 49-space line stating all 59 right.
    QString text = QStringLiteral("\nたろう\t%1\t8:00:00\n\t市区町村名問題順次モード  $$$$$\n")
                       .arg(day.toString(QStringLiteral("yyyy/MM/dd")));
    if (missed.isEmpty())
        return text + QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\n") + Stars;
    // With misses, a table heading and rule come first, then each missed name with x and a blank
    // line. Last comes a 48-space line with the count, as 間違い  2/59 for two names.
    text += QStringLiteral("\n解 答\t  誤 答\n") + Stars + QLatin1Char('\n');
    for (const QString &name : missed)
        text += name + QStringLiteral("\tx\n\n");
    return text + QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  %1/59\n").arg(missed.size()) +
           Stars;
}

// The record's state of memory of a town, by its name.
QString stateOf(const FrmNigate &record, const QString &town)
{
    // Scans every row, compares the NameColumn text and returns the first match's StateColumn. A
    // town with no row yields "(no row)", so a QCOMPARE shows that value instead of reading a
    // missing index.
    const QAbstractItemModel *model = record.grdNigate->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, FrmNigate::NameColumn).data().toString() == town)
            return model->index(row, FrmNigate::StateColumn).data().toString();
    }
    return QStringLiteral("(no row)");
}

// Everything from the last "たろう\t" in the log onward, which is the latest entry, since the entries
// checked here open with the player's name and a tab.
QString lastEntry(const GameFixture &game)
{
    const QString log = game.logText();
    return log.mid(log.lastIndexOf(QStringLiteral("たろう\t")));
}

} // namespace

// Each test slot builds its own GameFixture; each _data slot gives rows to the slot of the same
// name.
class TestReview : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void everyAnswerIsKeptUnderItsGame();
    void reviewPlaysTheTownsDueToday_data();
    void reviewPlaysTheTownsDueToday();
    void practiceTakesTheWeakestNowFromALog();
    void recordMapShowsTheStates();
    void quitsAfterPracticeOrReview_data();
    void quitsAfterPracticeOrReview();
};

// Runs once before any slot, so every fixture's record window finds the chart module in the
// build's program folder.
void TestReview::initTestCase()
{
    // The record's chart comes from the module the build put in the program folder.
    Modules::setFolder(QStringLiteral(ZUNKERA_PROGRAM_DIR "/modules"));
}

// A perfect first game, then a second game missing questions 3 and 9, then a retry of those two:
// the first answered right, the second answered x.
void TestReview::everyAnswerIsKeptUnderItsGame()
{
    GameFixture game;
    const QStringList names = game.playPerfectNames();
    game.start(1);
    game.playNormal({3, 9});
    // imgRetry2 starts the retry. Each answer's town is read from expected() just before it, so
    // the test does not depend on the retry's order.
    emit game.main.imgRetry2->clicked();
    // The misses of a random game: missed then right, and missed twice.
    const QString first = game.expected();
    game.answer(first);
    const QString second = game.expected();
    game.answer(QStringLiteral("x"));

    // A separate connection named check reads the store's file directly and leaves the default
    // connection alone.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(Learn::TownMemoryStore::defaultPath());
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        // ORDER BY mode sorts alphabetically, so the rows come as random, retry, sequential. The
        // sums count right answers: 59 of 59 for the perfect game, 57 of 59 for two misses, 1 of 2
        // for the retry.
        QVERIFY(q.exec(QStringLiteral("SELECT mode, sum(right), count(*) FROM answer WHERE player = 'たろう'"
                                      " AND set_id = '07' GROUP BY mode ORDER BY mode")));
        QStringList modes;
        while (q.next())
            modes << QStringLiteral("%1 %2/%3")
                         .arg(q.value(0).toString())
                         .arg(q.value(1).toInt())
                         .arg(q.value(2).toInt());
        QCOMPARE(modes, (QStringList{"random 57/59", "retry 1/2", "sequential 59/59"}));
    }
    db.close();
    // The handle is emptied before removeDatabase because Qt warns that a connection is still in
    // use while a QSqlDatabase copy refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));

    Learn::TownMemoryStore *store = townMemory();
    QVERIFY(store);
    const QHash<QString, Learn::Memory> memories =
        store->memories(QStringLiteral("たろう"), QStringLiteral("07"));
    // One memory per town of set '07', since the perfect game answered all 59.
    QCOMPARE(memories.size(), 59);
    // Missed then missed again lasts shorter than missed then right, and
    // both shorter than right twice.
    QVERIFY(memories[second].stability < memories[first].stability);
    QVERIFY(memories[first].stability < memories[names[0]].stability);
}

// Each row gives the missed question numbers and how many the review should ask. Three misses are
// all asked; 2, 4, … 50 make 25 misses, of which only 20 are asked.
void TestReview::reviewPlaysTheTownsDueToday_data()
{
    QTest::addColumn<QList<int>>("misses"); // question numbers of a sequential game
    QTest::addColumn<int>("asked");
    QTest::newRow("three misses") << QList<int>{9, 3, 1} << 3;
    QList<int> many;
    for (int i = 1; i <= 25; ++i)
        many << 2 * i;
    QTest::newRow("twenty-five misses, twenty asked") << many << 20;
}

void TestReview::reviewPlaysTheTownsDueToday()
{
    QFETCH(QList<int>, misses);
    QFETCH(int, asked);
    GameFixture game;
    QCOMPARE(reviewEntry(game), QStringLiteral("今日の復習 (0) greyed"));
    QStringList names;
    game.start(0);
    // names keeps each question's town in the order asked. The missed numbers are answered x and
    // the rest with the expected town.
    for (int i = 1; i <= 59; ++i) {
        names << game.expected();
        game.answer(misses.contains(i) ? QStringLiteral("x") : game.expected());
    }
    game.main.cmdTiikihenkou->click();
    // Nothing is due the day of the game.
    QCOMPARE(reviewEntry(game), QStringLiteral("今日の復習 (0) greyed"));

    // One day on, every missed town is due, so the entry counts misses.size(): 3 for the first
    // row, 25 for the second.
    ClockAhead clock(1);
    QCOMPARE(reviewEntry(game), QStringLiteral("今日の復習 (%1)").arg(misses.size()));
    game.main.mnuReview->trigger();
    QCOMPARE(game.main.windowTitle(), QStringLiteral("  福島県　今日の復習"));
    // txtKaisuu starts at the number of questions, which is the due count capped at 20 in the
    // second row.
    QCOMPARE(game.main.txtKaisuu->text(), QString::number(asked));
    QStringList expected;
    for (int question : misses)
        expected << names[question - 1];
    // Equally overdue: the one missed first is the least recalled.
    std::sort(expected.begin(), expected.end(),
              [&](const QString &a, const QString &b) { return names.indexOf(a) < names.indexOf(b); });
    QStringList played;
    // txtKaisuu reads 終 once the last question is answered, which ends the loop; every due town is
    // answered right.
    while (game.main.txtKaisuu->text() != QStringLiteral("終")) {
        played << game.expected();
        game.answer(game.expected());
    }
    QCOMPARE(played, expected.mid(0, asked));
    // Unlike normalGame's text, the entry's lines end in \r\n. Its result line, after 45 spaces,
    // states that all the asked questions were right.
    QVERIFY(lastEntry(game).startsWith(
        QStringLiteral("たろう\t2024/05/07\t9:05:07\r\n\t  福島県　今日の復習\r\n") +
        QString(45, QLatin1Char(' ')) + QStringLiteral("今日の復習 %1問 全問正解\r\n").arg(asked)));
    // Reviewed: no longer due; what was left out still is.
    QCOMPARE(reviewEntry(game), misses.size() == asked
                                    ? QStringLiteral("今日の復習 (0) greyed")
                                    : QStringLiteral("今日の復習 (%1)").arg(misses.size() - asked));
    game.openRecord([&](FrmNigate &record) {
        // A town reviewed right a day after its miss is next due in two days. The summary's first
        // line counts one review and no practice.
        QCOMPARE(stateOf(record, played.first()), QStringLiteral("復習まで2日"));
        QVERIFY(record.lblSummary->text()
                    .section(QLatin1Char('\n'), 0, 0)
                    .endsWith(QStringLiteral("苦手練習 0回　今日の復習 1回")));
    });
}

// A result file alone seeds the memory: weak is missed in all seven games, and oldMiss only in the
// two oldest, 200 and 199 days back.
void TestReview::practiceTakesTheWeakestNowFromALog()
{
    GameFixture game;
    const QStringList names = specifiedTownNames(game.program.app);
    const QString weak = names[4], oldMiss = names[6];
    const QDate today = QDate::currentDate();
    QString log;
    // Missed twice long ago, right in every game since; the other missed every time.
    log += normalGame(today.addDays(-200), {oldMiss, weak});
    log += normalGame(today.addDays(-199), {oldMiss, weak});
    // Five more games, 190 to 1 days back, where only weak is missed.
    for (int daysAgo : {190, 170, 130, 60, 1})
        log += normalGame(today.addDays(-daysAgo), {weak});
    game.folder.write(QStringLiteral("Wmiss.rtf"), Rtf::write(log));

    game.openRecord([&](FrmNigate &record) {
        QVERIFY(record.lblMemory->isVisible());
        // lblMemory says the memory was built from the result file on today's date.
        QCOMPARE(record.lblMemory->text(), QStringLiteral("覚え具合は%1に結果ファイルから作りました。")
                                               .arg(today.toString(QStringLiteral("yyyy/MM/dd"))));
        QCOMPARE(stateOf(record, weak), QStringLiteral("苦手"));
        // After five right answers, oldMiss has the same state as names[0], which was never
        // missed, so its old misses no longer count.
        QCOMPARE(stateOf(record, oldMiss), stateOf(record, names[0]));
        record.cmdPractice->click();
    });
    // The practice holds only the weak town: one question, and expected() is weak.
    QCOMPARE(game.main.windowTitle(), QStringLiteral("  苦手練習"));
    QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("1"));
    QCOMPARE(game.expected(), weak);
    game.answer(weak);
    QVERIFY(lastEntry(game).contains(QString(45, QLatin1Char(' ')) +
                                     QStringLiteral("苦手練習 1問 全問正解\r\n")));
    // The practice is logged with the 45-space result line and without any リトライ.
    QVERIFY(!lastEntry(game).contains(QStringLiteral("リトライ")));
}

// A perfect game, then a sequential game missing question 2, leaves names[1] as 苦手 and names[0]
// due in four days.
void TestReview::recordMapShowsTheStates()
{
    GameFixture game;
    const QStringList names = game.playPerfectNames();
    game.start(0);
    game.playNormal({2});
    game.openRecord([&](FrmNigate &record) {
        QCOMPARE(stateOf(record, names[1]), QStringLiteral("苦手"));
        QCOMPARE(stateOf(record, names[0]), QStringLiteral("復習まで4日"));
        NigateMap &map = *record.picMap;
        // circle(2) is the one whose tooltip names names[1]. By default its tooltip gives the miss
        // count and its size grows with misses, so it is wider than circle(1).
        QPointF missed = map.circle(2).center();
        QCOMPARE(map.toolTipAt(missed), names[1] + QStringLiteral(": 1"));
        // Misses as circles of their size; states as circles of one size.
        QVERIFY(map.circle(2).width() > map.circle(1).width());
        record.chkStates->click();
        QVERIFY(map.showsStates());
        QCOMPARE(map.circle(2).width(), map.circle(1).width());
        // The legend may take another place, and the map with it.
        missed = map.circle(2).center();
        const QPointF right = map.circle(1).center();
        QCOMPARE(map.toolTipAt(missed), names[1] + QStringLiteral(": 苦手"));
        QCOMPARE(map.toolTipAt(right), names[0] + QStringLiteral(": 復習まで4日"));
        record.chkStates->click();
        QCOMPARE(map.toolTipAt(map.circle(2).center()), names[1] + QStringLiteral(": 1"));
    });
}

void TestReview::quitsAfterPracticeOrReview_data()
{
    QTest::addColumn<bool>("review");
    QTest::addColumn<bool>("gameFirst");
    // review chooses 今日の復習 over 苦手練習, gameFirst plays a game before it, and leave says how the
    // player quits.
    QTest::addColumn<QString>("leave"); // how the player quits once it has ended
    QTest::newRow("practice first thing, 終了") << false << false << "終了";
    QTest::newRow("practice first thing, close box") << false << false << "close box";
    QTest::newRow("practice first thing, モード変更 then 終了") << false << false << "モード変更";
    QTest::newRow("review first thing, 終了") << true << false << "終了";
    QTest::newRow("review first thing, close box") << true << false << "close box";
    QTest::newRow("a game, then practice, 終了") << false << true << "終了";
}

void TestReview::quitsAfterPracticeOrReview()
{
    QFETCH(bool, review);
    QFETCH(bool, gameFirst);
    QFETCH(QString, leave);
    GameFixture game;
    const QStringList names = specifiedTownNames(game.program.app);
    // The 30-day-old misses of names[4] and names[6] give both practice and review something to
    // ask.
    const QDate today = QDate::currentDate();
    // Misses from an earlier run only: this run's first game is the practice itself.
    game.folder.write(QStringLiteral("Wmiss.rtf"),
                      Rtf::write(normalGame(today.addDays(-30), {names[4], names[6]})));
    // With gameFirst, a sequential game missing question 3 is played and left through
    // cmdTiikihenkou before the practice.
    if (gameFirst) {
        game.start(0);
        game.playNormal({3});
        game.main.cmdTiikihenkou->click();
    }

    if (review) {
        // Only the call's refresh of the entry is needed, and the 30-day-old misses must have
        // enabled it.
        reviewEntry(game);
        QVERIFY(game.main.mnuReview->isEnabled());
        game.main.mnuReview->trigger();
    } else {
        game.openRecord([](FrmNigate &record) { record.cmdPractice->click(); });
    }
    // cmdreTryOk being shown means the practice or review has started.
    QVERIFY(game.main.cmdreTryOk->isVisible());
    while (game.main.txtKaisuu->text() != QStringLiteral("終"))
        game.answer(game.expected());
    // Counts the messages shown so far, so that only those shown after quitting are compared.
    const int shown = game.messages().size();

    // The fake answers Yes to the yes-no question, so the quit goes through.
    game.fake.messages.yesNoAnswer = MsgAnswer::Yes;
    if (leave == QLatin1String("close box")) {
        game.main.close();
    } else {
        if (leave == QLatin1String("モード変更"))
            game.main.cmdTiikihenkou->click();
        game.main.mnuQuit->trigger();
    }
    // Whichever way the player quits, exactly one message, 終了しますか?, is shown.
    QCOMPARE(game.messages().mid(shown).join(QStringLiteral(" | ")), QStringLiteral("終了しますか?"));
    // After quitting, TownTable, MissList and RetryList are all null, and the fake process has
    // ended once.
    QVERIFY(!game.program.app.TownTable && !game.program.app.MissList && !game.program.app.RetryList);
    QCOMPARE(game.fake.process.ends, 1);
}

QTEST_MAIN(TestReview)
#include "tst_review.moc"
