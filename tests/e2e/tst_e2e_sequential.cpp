/*
 * Plays one program run in sequential order on a virtual desktop, where each slot continues from
 * the state the previous one left. A perfect game ends in the award window, whose closing writes a
 * log entry. A game with three planted misses opens its results window, and the missed markers
 * stay on the map. F4 retries those misses in order, and the cumulative view's clear button
 * empties the log. Ctrl+Q first asks, so Esc keeps the program running before the real quit.
 * m_entries holds every entry the log should contain at each point, and logProblem compares it
 * with the file.
 */
#include "Desktop.h"
#include "MapCheck.h"
#include "Player.h"
#include "ResultsLog.h"

#include <QtTest>

// One program run played through in sequential order: a perfect game, a game
// with misses at known questions, the retry of those misses, the cumulative
// results with their clear button, and quitting. The slots run in order and
// each continues where the previous one left the program.
class TestE2eSequential : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void perfectGameEndsInTheAwardWindow();
    void gameWithMissesOpensItsResults();
    void missedMarkersStayOnTheMap();
    void retryAsksTheMissesInTheirOrder();
    void cumulativeViewClearsTheLog();
    void quittingAsksFirst();

  private:
    // Reads the log through soffice and returns the reader's error or compareLog's problem text,
    // which is empty when the log matches m_entries.
    QString logProblem();
    QString log() const { return m_desktop.file("Wmiss.rtf"); }

    Desktop m_desktop;
    // Must stay declared after m_desktop, which it is built from, because members are initialised
    // in declaration order.
    Player m_player{m_desktop};
    OfficeReader m_office;
    QStringList m_names;
    // Grows by one entry per finished game and is emptied when the log is cleared, mirroring what
    // the log should hold.
    QList<ExpectedEntry> m_entries;
    const QString m_name = QStringLiteral("鈴木 花子");
    const QString m_title = QStringLiteral("市区町村名問題順次モード");
    // Question number (table order) and the wrong answer typed there.
    QList<QPair<int, QString>> m_wrong;
};

void TestE2eSequential::initTestCase()
{
    const QStringList missing = Desktop::missingTools({"Xvfb", "xdotool", "xkbcomp", "import", "soffice"});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for end-to-end tests: " + missing.join(' ')));
    m_names = municipalities();
    QCOMPARE(m_names.size(), 59);
    // A wrong text, an empty answer, and the right name with a blank after it.
    m_wrong = {{2, "x"}, {26, ""}, {45, m_names[44] + ' '}};
    QVERIFY2(m_desktop.start(), m_desktop.error());
    // Every town name and the player's name are typed, so all their characters are mapped first.
    QVERIFY2(m_desktop.mapCharacters(m_names.join(QString()) + m_name), m_desktop.error());
    QVERIFY2(m_player.startAndLogIn(m_name), m_player.error());
}

void TestE2eSequential::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << m_desktop.programOutput();
}

QString TestE2eSequential::logProblem()
{
    QString text;
    if (!m_office.read(log(), &text))
        return QString::fromUtf8(m_office.error());
    return compareLog(text, m_entries);
}

void TestE2eSequential::perfectGameEndsInTheAwardWindow()
{
    // Sequential order is selected at start; Enter presses the start panel's OK.
    QVERIFY2(m_player.focusMain() && m_desktop.key("Return"), m_desktop.error());
    QVERIFY2(m_player.waitForCaption(m_title), m_player.error());
    // Taken before the last answer, so the log can be shown unchanged while the award window is
    // open.
    const QByteArray before = readFile(log());
    for (const QString &name : m_names)
        QVERIFY2(m_player.answer(name), m_player.error());

    // The main window is excluded because it carries the same title as the award window.
    const QString award = m_desktop.waitForWindow("Zunkera", 30000, {m_player.mainWindow()});
    QVERIFY2(!award.isEmpty(), m_desktop.error());
    // A perfect game must not open the miss window.
    QVERIFY(m_desktop.windows("間違い").isEmpty());
    QVERIFY2(readFile(log()) == before, "the entry was written before the award window was closed");

    // It opens maximized: the window manager gives it the whole screen.
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.frame(award), QRect(QPoint(0, 0), m_desktop.screenSize()), 5000);
    ExpectedEntry entry{m_name, m_title};
    // Taken only now, because the entry is written when the award window closes.
    entry.notBefore = QDateTime::currentDateTime();
    QVERIFY2(m_desktop.click(award, Place::AwardBack), m_desktop.error());
    QVERIFY2(m_desktop.waitUntilGone(award), m_desktop.error());
    // waitForChange waits until the log differs from the earlier snapshot.
    QVERIFY2(waitForChange(log(), before), "no entry was written after the award window");
    entry.notAfter = QDateTime::currentDateTime();
    m_entries << entry;

    // Gives a results window time to appear if the program opened one, so its absence is
    // meaningful.
    QTest::qWait(500);
    QVERIFY2(m_desktop.windows("成績").isEmpty(), "a perfect game opened the results window");
    const QString problem = logProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestE2eSequential::gameWithMissesOpensItsResults()
{
    // F3 starts the same mode again from the question panel.
    QVERIFY2(m_player.focusMain() && m_desktop.key("F3"), m_desktop.error());
    ExpectedEntry entry{m_name, m_title};
    entry.notBefore = QDateTime::currentDateTime();
    for (int question = 1; question <= 59; ++question) {
        const QString right = m_names[question - 1];
        // Looks up whether this question number is one of the planted misses.
        auto wrong =
            std::find_if(m_wrong.begin(), m_wrong.end(), [&](const auto &w) { return w.first == question; });
        if (question == 10) {
            // A lone asterisk is not an answer: Enter does nothing with it.
            QVERIFY2(m_player.answer("*") && m_desktop.key("BackSpace") && m_player.answer(right),
                     m_player.error());
        } else if (wrong == m_wrong.end()) {
            QVERIFY2(m_player.answer(right), m_player.error());
        } else {
            QVERIFY2(m_player.answerWrong(wrong->second),
                     qPrintable(QString("question %1: %2").arg(question).arg(m_player.error())));
            // Expected miss line is the right name, a tab and the typed text, such as the right
            // name of question 26 followed by a tab and nothing after it.
            entry.misses << right + '\t' + wrong->second;
        }
    }

    const QString results = m_desktop.waitForWindow("成績", 30000);
    QVERIFY2(!results.isEmpty(), m_desktop.error());
    entry.notAfter = QDateTime::currentDateTime();
    m_entries << entry;
    // A game with misses opens no award window.
    QVERIFY(m_desktop.windows("Zunkera").isEmpty());
    QVERIFY2(m_desktop.click(results, Place::ResultsBack) && m_desktop.waitUntilGone(results),
             m_desktop.error());

    const QString problem = logProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestE2eSequential::missedMarkersStayOnTheMap()
{
    const QImage screen = m_desktop.screenshot();
    QVERIFY2(!screen.isNull(), m_desktop.error());
    const QImage map(m_desktop.file("kestoraken.jpg"));
    QVERIFY(!map.isNull());
    QSet<int> missed;
    for (const auto &w : m_wrong)
        missed << w.first;
    const QString problem = checkMarkers(screen, m_player.clientOrigin(), missed, map);
    if (!problem.isEmpty())
        screen.save(QDir::temp().filePath("zunkera-e2e-missed-markers.png"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestE2eSequential::retryAsksTheMissesInTheirOrder()
{
    // The retry caption is the game title with two leading spaces and リトライ appended.
    const QString retryTitle = "  " + m_title + "リトライ";
    QVERIFY2(m_player.focusMain() && m_desktop.key("F4"), m_desktop.error());
    QVERIFY2(m_player.waitForCaption(retryTitle), m_player.error());
    ExpectedEntry entry{m_name, retryTitle, true, int(m_wrong.size())};
    entry.notBefore = QDateTime::currentDateTime();
    // The misses are answered correctly in table order, 2, 26 and then 45.
    for (const auto &w : m_wrong)
        QVERIFY2(m_player.answer(m_names[w.first - 1]), m_player.error());

    // Every retry game shows its results, even a perfect one.
    const QString results = m_desktop.waitForWindow("成績", 30000);
    QVERIFY2(!results.isEmpty(), m_desktop.error());
    entry.notAfter = QDateTime::currentDateTime();
    m_entries << entry;
    // A perfect retry opens no miss window.
    QVERIFY(m_desktop.windows("間違い").isEmpty());

    // "累積成績" turns the same window into the cumulative view.
    QVERIFY2(m_desktop.click(results, Place::ResultsCumulative), m_desktop.error());
    // The cumulative view must use the same window id as the results window, not open a new one.
    QVERIFY2(m_desktop.waitForWindow("累計成績", 10000) == results, m_desktop.error());
    QVERIFY2(m_desktop.click(results, Place::ResultsBack) && m_desktop.waitUntilGone(results),
             m_desktop.error());

    const QImage screen = m_desktop.screenshot();
    QVERIFY2(!screen.isNull(), m_desktop.error());
    const QString markers =
        checkMarkers(screen, m_player.clientOrigin(), {}, QImage(m_desktop.file("kestoraken.jpg")));
    QVERIFY2(markers.isEmpty(), qPrintable(markers));

    // The game is over: another Enter in the answer box only says so.
    QVERIFY2(m_player.focusMain() && m_desktop.key("Return"), m_desktop.error());
    // Another Enter after the game ends only opens an error box.
    const QString over = m_desktop.waitForWindow("エラー", 10000);
    QVERIFY2(!over.isEmpty(), m_desktop.error());
    QVERIFY2(m_desktop.focus(over) && m_desktop.key("Return") && m_desktop.waitUntilGone(over),
             m_desktop.error());

    const QString problem = logProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestE2eSequential::cumulativeViewClearsTheLog()
{
    const QByteArray before = readFile(log());
    QVERIFY2(m_player.focusMain() && m_desktop.key("F1"), m_desktop.error());
    const QString results = m_desktop.waitForWindow("累計成績", 10000);
    QVERIFY2(!results.isEmpty(), m_desktop.error());
    QVERIFY2(m_desktop.click(results, Place::ResultsClear), m_desktop.error());
    // Clearing must write the log file, not only the view.
    QVERIFY2(waitForChange(log(), before), "clear did not write the log");
    QVERIFY2(m_desktop.click(results, Place::ResultsBack) && m_desktop.waitUntilGone(results),
             m_desktop.error());

    // The cleared log should match an empty list of entries.
    m_entries.clear();
    const QString problem = logProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestE2eSequential::quittingAsksFirst()
{
    // The caption is saved so that after Esc it can be shown unchanged.
    const QString caption = m_desktop.title(m_player.mainWindow());
    QVERIFY2(m_player.focusMain() && m_desktop.key("ctrl+q"), m_desktop.error());
    // The confirmation box is told from the main window, which has the same title.
    const QString box = m_desktop.waitForWindow("Zunkera", 10000, {m_player.mainWindow()});
    QVERIFY2(!box.isEmpty(), m_desktop.error());
    // Esc answers No: the program keeps running as it was.
    QVERIFY2(m_desktop.focus(box) && m_desktop.key("Escape") && m_desktop.waitUntilGone(box),
             m_desktop.error());
    // The pause gives the program time to exit if Esc had wrongly confirmed.
    QTest::qWait(300);
    QVERIFY(m_desktop.isRunning());
    QCOMPARE(m_desktop.title(m_player.mainWindow()), caption);

    // Player::quit ends the run for real, after the declined attempt.
    QVERIFY2(m_player.quit(), m_player.error());
}

QTEST_GUILESS_MAIN(TestE2eSequential)
#include "tst_e2e_sequential.moc"
