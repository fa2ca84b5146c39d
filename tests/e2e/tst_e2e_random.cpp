/*
 * Drives the real program on a virtual desktop through random-order games in one program run. Qt
 * Test runs the private slots in declaration order, and each slot continues from the program state
 * the previous one left. The first slot starts a random game, misses one question, checks that F1
 * is refused mid-game, then presses F2 and checks that the map is hidden again and the results log
 * is unchanged. The second slot plays a whole game of misses and rebuilds the asked order from the
 * log's miss lines. The third checks on screen that all 59 markers remain.
 */
#include "Desktop.h"
#include "MapCheck.h"
#include "Player.h"
#include "ResultsLog.h"

#include <QtTest>

// Random order, where the player cannot know the next question: a game left
// half-way through "問題変更", and a game answered wrongly throughout.
class TestE2eRandom : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void changingTheSetAbandonsTheGame();
    void gameOfMissesAsksEveryMunicipalityOnce();
    void everyMissedMarkerStaysOnTheMap();

  private:
    // Every log check in this class reads the file through this path, so the slots compare the
    // same Wmiss.rtf.
    QString log() const { return m_desktop.file("Wmiss.rtf"); }

    Desktop m_desktop;
    // Members are initialised in declaration order, so m_desktop must stay declared above
    // m_player, which is built from it.
    Player m_player{m_desktop};
    OfficeReader m_office;
    QStringList m_names;
    const QString m_name = QStringLiteral("ランダム次郎");
    const QString m_title = QStringLiteral("市区町村名問題ランダムモード");
};

void TestE2eRandom::initTestCase()
{
    // Skips the whole case instead of failing when an external tool the harness runs is absent.
    const QStringList missing = Desktop::missingTools({"Xvfb", "xdotool", "xkbcomp", "import", "soffice"});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for end-to-end tests: " + missing.join(' ')));
    m_names = municipalities();
    // The loops and marker sets below count 59 questions by hand, so a different table fails here
    // first.
    QCOMPARE(m_names.size(), 59);
    QVERIFY2(m_desktop.start(), m_desktop.error());
    // The name's characters are mapped before startAndLogIn uses the name.
    QVERIFY2(m_desktop.mapCharacters(m_name), m_desktop.error());
    QVERIFY2(m_player.startAndLogIn(m_name), m_player.error());
}

void TestE2eRandom::cleanup()
{
    // Program output is dumped only for a failed slot, so passing runs stay quiet.
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << m_desktop.programOutput();
}

void TestE2eRandom::changingTheSetAbandonsTheGame()
{
    // Snapshot of the log before the game; byte equality at the end shows the abandoned game wrote
    // nothing.
    const QByteArray emptyLog = readFile(log());
    // Selects random order at its place on the main window; Return then presses the start panel's
    // OK.
    QVERIFY2(m_player.focusMain() && m_player.clickMain(Place::RandomOption), m_desktop.error());
    QVERIFY2(m_desktop.key("Return"), m_desktop.error());
    QVERIFY2(m_player.waitForCaption(m_title), m_player.error());
    // One wrong answer puts the game under way before F1 is tried.
    QVERIFY2(m_player.answerWrong("x"), m_player.error());

    // The results cannot be looked at during a game.
    QVERIFY2(m_desktop.key("F1"), m_desktop.error());
    // An empty id means no refusal dialog appeared within the 10000 ms wait.
    const QString refusal = m_desktop.waitForWindow("この未熟者め！", 10000);
    QVERIFY2(!refusal.isEmpty(), m_desktop.error());
    QVERIFY2(m_desktop.focus(refusal) && m_desktop.key("Return") && m_desktop.waitUntilGone(refusal),
             m_desktop.error());
    // The refusal must not be followed by the cumulative results window.
    QVERIFY(m_desktop.windows("累計成績").isEmpty());

    QVERIFY2(m_player.focusMain() && m_desktop.key("F2"), m_desktop.error());
    // F2 abandons the game, and the caption goes back to the program's name.
    QVERIFY2(m_player.waitForCaption("Zunkera"), m_player.error());
    // The short wait lets the window repaint before the screenshot is taken.
    QTest::qWait(300);
    const QImage screen = m_desktop.screenshot();
    QVERIFY2(!screen.isNull(), m_desktop.error());
    // checkMapHidden returns a problem text, which is empty when the map shows as hidden.
    const QString map = checkMapHidden(screen, m_player.clientOrigin());
    QVERIFY2(map.isEmpty(), qPrintable(map));
    QVERIFY(m_desktop.windows("成績").isEmpty());
    QVERIFY2(readFile(log()) == emptyLog, "an abandoned game wrote to the results log");
}

void TestE2eRandom::gameOfMissesAsksEveryMunicipalityOnce()
{
    // The start panel kept the random option; its OK is the default again.
    QVERIFY2(m_player.focusMain() && m_desktop.key("Return"), m_desktop.error());
    QVERIFY2(m_player.waitForCaption(m_title), m_player.error());
    ExpectedEntry entry{m_name, m_title};
    entry.notBefore = QDateTime::currentDateTime();
    // The next town cannot be known, so every question gets the same wrong answer "x".
    for (int question = 1; question <= 59; ++question)
        QVERIFY2(m_player.answerWrong("x"),
                 qPrintable(QString("question %1: %2").arg(question).arg(m_player.error())));
    const QString results = m_desktop.waitForWindow("成績", 30000);
    QVERIFY2(!results.isEmpty(), m_desktop.error());
    entry.notAfter = QDateTime::currentDateTime();
    QVERIFY2(m_desktop.focus(results) && m_desktop.key("Return") && m_desktop.waitUntilGone(results),
             m_desktop.error());

    // The order is unknown beforehand; the entry tells it, and it must be
    // the first record first, then every other one exactly once.
    QString text;
    QVERIFY2(m_office.read(log(), &text), m_office.error());
    // Each miss line is the asked name, a tab and the typed "x"; MultilineOption makes ^ and $
    // match at each line, and group 1 captures the name.
    static const QRegularExpression missLine(QStringLiteral("^(.+)\\tx$"),
                                             QRegularExpression::MultilineOption);
    QStringList asked;
    for (auto it = missLine.globalMatch(text); it.hasNext();)
        asked << it.next().captured(1);
    QCOMPARE(asked.size(), 59);
    QCOMPARE(asked.first(), m_names.first());
    // Sorted copies compare as multisets: each name asked exactly once, none missing and none
    // repeated.
    QStringList sortedAsked = asked, sortedNames = m_names;
    sortedAsked.sort();
    sortedNames.sort();
    QCOMPARE(sortedAsked, sortedNames);
    // With the first question fixed, table order by chance has odds of 1 in 58!, so this failing
    // means the order was not shuffled.
    QVERIFY2(asked != m_names, "a random game asked in table order");

    // Expected misses are built in the asked order, so compareLog checks the same order the log
    // shows.
    for (const QString &name : asked)
        entry.misses << name + "\tx";
    const QString problem = compareLog(text, {entry});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestE2eRandom::everyMissedMarkerStaysOnTheMap()
{
    const QImage screen = m_desktop.screenshot();
    QVERIFY2(!screen.isNull(), m_desktop.error());
    // Every town was missed, so all marker numbers 1 to 59 must still be shown.
    QSet<int> all;
    for (int i = 1; i <= 59; ++i)
        all << i;
    const QString problem =
        checkMarkers(screen, m_player.clientOrigin(), all, QImage(m_desktop.file("kestoraken.jpg")));
    // The screenshot is kept in the temp folder for inspection before the slot fails.
    if (!problem.isEmpty())
        screen.save(QDir::temp().filePath("zunkera-e2e-all-markers.png"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestE2eRandom)
#include "tst_e2e_random.moc"
