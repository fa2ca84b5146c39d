/*
 * Tests 今日の復習 across two launches of the program on one desktop, with slots run in declaration
 * order. The first slot plays a sequential game that misses questions 1, 3 and 9, then quits. The
 * second sets ZUNKERA_TEST_CLOCK_DAYS to 1, starts the program again, opens the review from the
 * ファイル menu by keyboard and answers the three misses correctly. The third opens the player's
 * progress database directly with Learn::TownMemoryStore and checks that no town is due the next
 * day. m_entries gathers the expected log entries of both games, so the second check covers the
 * whole log.
 */
#include "Desktop.h"
#include "Player.h"
#include "ResultsLog.h"

#include "learn/TownMemoryStore.h"
#include "learn/TownStates.h"

#include <QtTest>

// 今日の復習 over two runs of the program: a game with misses, then, with the
// memory's clock a day on, the review of those misses from the ファイル menu.
class TestE2eReview : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void gameWithMisses();
    void nextDayReviewAsksTheMisses();
    void reviewedTownsAreNoLongerDue();

  private:
    QString log() const { return m_desktop.file("Wmiss.rtf"); }

    Desktop m_desktop;
    Player m_player{m_desktop};
    OfficeReader m_office;
    QStringList m_names;
    QList<ExpectedEntry> m_entries;
    const QString m_name = QStringLiteral("復習 四郎");
    // Question numbers in table order, counted from 1, so m_names[question - 1] is the right
    // answer.
    const QList<int> m_wrong = {1, 3, 9};
};

void TestE2eReview::initTestCase()
{
    const QStringList missing = Desktop::missingTools({"Xvfb", "xdotool", "xkbcomp", "import", "soffice"});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for end-to-end tests: " + missing.join(' ')));
    // Cleared so that the first game runs without the shifted clock, whatever the caller's
    // environment held; cleanupTestCase clears it again afterwards.
    qunsetenv("ZUNKERA_TEST_CLOCK_DAYS");
    m_names = municipalities();
    QCOMPARE(m_names.size(), 59);
    QVERIFY2(m_desktop.start(), m_desktop.error());
    // Every town name is typed as an answer, so their characters are mapped together with the
    // player's name.
    QVERIFY2(m_desktop.mapCharacters(m_names.join(QString()) + m_name), m_desktop.error());
    QVERIFY2(m_player.startAndLogIn(m_name), m_player.error());
}

void TestE2eReview::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << m_desktop.programOutput();
}

void TestE2eReview::cleanupTestCase()
{
    qunsetenv("ZUNKERA_TEST_CLOCK_DAYS");
}

void TestE2eReview::gameWithMisses()
{
    const QString title = QStringLiteral("市区町村名問題順次モード");
    QVERIFY2(m_player.focusMain() && m_desktop.key("Return"), m_desktop.error());
    QVERIFY2(m_player.waitForCaption(title), m_player.error());
    ExpectedEntry entry{m_name, title};
    entry.notBefore = QDateTime::currentDateTime();
    for (int question = 1; question <= 59; ++question) {
        const QString right = m_names[question - 1];
        if (m_wrong.contains(question)) {
            QVERIFY2(m_player.answerWrong("x"), m_player.error());
            entry.misses << right + "\tx";
        } else {
            QVERIFY2(m_player.answer(right), m_player.error());
        }
    }
    // closeResults stores the time the results window was closed into entry.notAfter.
    QVERIFY2(m_player.closeResults(&entry.notAfter), m_desktop.error());
    m_entries << entry;
    // Ends the first run; the next slot starts and logs in again.
    QVERIFY2(m_player.quit(), m_player.error());
}

void TestE2eReview::nextDayReviewAsksTheMisses()
{
    // Set before startAndLogIn, so the new run starts with its clock one day ahead.
    qputenv("ZUNKERA_TEST_CLOCK_DAYS", "1");
    QVERIFY2(m_player.startAndLogIn(m_name), m_player.error());
    // ファイル from the keyboard: 成績表示, 苦手分析, then 今日の復習.
    QVERIFY2(m_player.focusMain() && m_desktop.key("F10"), m_desktop.error());
    QTest::qWait(300);
    // The short waits give the menu time to follow each key before the next one.
    for (const char *key : {"Down", "Down", "Down"}) {
        QVERIFY2(m_desktop.key(key), m_desktop.error());
        QTest::qWait(100);
    }
    QVERIFY2(m_desktop.key("Return"), m_desktop.error());
    const QString caption = QStringLiteral("  福島県　今日の復習");
    QVERIFY2(m_player.waitForCaption(caption), m_player.error());

    ExpectedEntry entry{m_name, caption, true, int(m_wrong.size())};
    entry.perfectName = QStringLiteral("今日の復習");
    entry.notBefore = QDateTime::currentDateTime();
    // Equally overdue, the one missed first is the least recalled.
    for (int question : m_wrong)
        QVERIFY2(m_player.focusMain() && m_player.answer(m_names[question - 1]), m_player.error());
    QVERIFY2(m_player.closeResults(&entry.notAfter), m_desktop.error());
    m_entries << entry;

    QString text;
    QVERIFY2(m_office.read(log(), &text), m_office.error());
    // Both entries are compared, so the first game's entry must survive the second run.
    const QString problem = compareLog(text, m_entries);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestE2eReview::reviewedTownsAreNoLongerDue()
{
    // What the record shows, read from the player's own memory file while
    // the program still runs.
    Learn::TownMemoryStore store(m_desktop.workPath("home/.local/share") + "/zunkera/progress.sqlite");
    QVERIFY2(store.isOpen(), qPrintable(store.errorString()));
    // Memories for this player under the key "07", one per town, so 59 entries.
    const QHash<QString, Learn::Memory> memories = store.memories(m_name, QStringLiteral("07"));
    QCOMPARE(memories.size(), 59);
    const QDateTime nextDay = QDateTime::currentDateTime().addDays(1);
    // One day ahead, no town is due: the three misses were answered in the review.
    QCOMPARE(Learn::dueTowns(memories, m_names, nextDay), QList<int>());
    // Each reviewed town shows two days until its next review.
    for (int question : m_wrong)
        QCOMPARE(Learn::stateText(Learn::statusOf(memories[m_names[question - 1]], nextDay)),
                 QStringLiteral("復習まで2日"));
}

QTEST_GUILESS_MAIN(TestE2eReview)
#include "tst_e2e_review.moc"
