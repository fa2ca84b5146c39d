/*
 * Plays two sequential games of one prefecture from the keyboard with chosen misses, then opens
 * the learner's record, checks its CSV export and plays the practice it offers. One program is
 * started and logged in once in initTestCase and kept running. The tests run in declaration order
 * and depend on each other: the record counts the misses of both games, and the practice test uses
 * the record window the export test left open. Each finished game's expected log entry is kept in
 * m_entries, and at the end the log is read back through the office suite and compared with all of
 * them.
 */
#include "Desktop.h"
#include "Player.h"
#include "ResultsLog.h"

#include <QtTest>

namespace {

// The reading of one of the specified prefecture's names, from the table the
// program's data was made from.
QString reading(const QString &name)
{
    // Rows are code, prefecture, name and reading; the result is the fourth field of the first 福島県
    // row with that name, empty if the table cannot be read or no row matches.
    QFile table(ZUNKERA_SOURCE_DIR "/tests/data/atlas/municipalities-all.csv");
    if (!table.open(QIODevice::ReadOnly))
        return QString();
    while (!table.atEnd()) {
        const QStringList fields = QString::fromUtf8(table.readLine()).trimmed().split(',');
        if (fields.size() == 4 && fields[1] == QStringLiteral("福島県") && fields[2] == name)
            return fields[3];
    }
    return QString();
}

} // namespace

// The learner's record from the keyboard: two games with misses, F5 right
// after the second, the export of the table, and the practice of the
// most-missed municipalities.
class TestE2ePractice : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void twoGamesWithMisses();
    void recordExportsTheMostMissedFirst();
    void practiceAsksThemMostMissedFirst();

  private:
    // Plays a sequential game; the 1-based questions in wrong get "x".
    void playGame(const QList<int> &wrong);
    // Waits for the results of the game just ended, notes its entry and closes them.
    void closeResults(ExpectedEntry entry);
    QString log() const { return m_desktop.file("Wmiss.rtf"); }

    Desktop m_desktop;
    Player m_player{m_desktop};
    OfficeReader m_office;
    // The 59 municipalities in question order: question n's right answer is m_names[n-1].
    QStringList m_names;
    // Entries of every game so far, in play order, compared with the whole log.
    QList<ExpectedEntry> m_entries;
    const QString m_name = QStringLiteral("練習 三郎");
    const QString m_title = QStringLiteral("市区町村名問題順次モード");
};

void TestE2ePractice::initTestCase()
{
    const QStringList missing = Desktop::missingTools({"Xvfb", "xdotool", "xkbcomp", "import", "soffice"});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for end-to-end tests: " + missing.join(' ')));
    m_names = municipalities();
    QCOMPARE(m_names.size(), 59);
    QVERIFY2(m_desktop.start(), m_desktop.error());
    // Every character of the answers and of the player's name is prepared before anything is
    // typed.
    QVERIFY2(m_desktop.mapCharacters(m_names.join(QString()) + m_name), m_desktop.error());
    QVERIFY2(m_player.startAndLogIn(m_name), m_player.error());
}

// The program is left running: each next test goes on from the screen this one left.
void TestE2ePractice::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << m_desktop.programOutput();
}

void TestE2ePractice::playGame(const QList<int> &wrong)
{
    QVERIFY2(m_player.waitForCaption(m_title), m_player.error());
    ExpectedEntry entry{m_name, m_title};
    entry.notBefore = QDateTime::currentDateTime();
    // Each wrong question gets "x" and a miss line "<right answer>\tx" in the expected entry; e.g.
    // wrong {3, 9} gives misses for m_names[2] and m_names[8].
    for (int question = 1; question <= 59; ++question) {
        const QString right = m_names[question - 1];
        if (wrong.contains(question)) {
            QVERIFY2(m_player.answerWrong("x"),
                     qPrintable(QString("question %1: %2").arg(question).arg(m_player.error())));
            entry.misses << right + "\tx";
        } else {
            QVERIFY2(m_player.answer(right), m_player.error());
        }
    }
    closeResults(entry);
}

void TestE2ePractice::closeResults(ExpectedEntry entry)
{
    // The Player fills notAfter as the results close, so the entry's time window spans the whole
    // game.
    QVERIFY2(m_player.closeResults(&entry.notAfter), m_desktop.error());
    m_entries << entry;
}

void TestE2ePractice::twoGamesWithMisses()
{
    QVERIFY2(m_player.focusMain() && m_desktop.key("Return"), m_desktop.error());
    // Misses per question after both games: 3 and 9 twice, 1 once, all others none, which the
    // export test expects.
    playGame({1, 3, 9});
    // F3 from the main window starts the second game, awaited under the same caption by playGame.
    QVERIFY2(m_player.focusMain() && m_desktop.key("F3"), m_desktop.error());
    playGame({3, 9});
}

void TestE2ePractice::recordExportsTheMostMissedFirst()
{
    // Right after the game, its question panel still on screen.
    QVERIFY2(m_player.focusMain() && m_desktop.key("F5"), m_desktop.error());
    // The record opens as its own window, looked for for up to 10000 ms.
    const QString record = m_desktop.waitForWindow("苦手分析", 10000);
    QVERIFY2(!record.isEmpty(), m_desktop.error());

    QStringList lines;
    const QString file =
        "苦手分析_" + m_name + "_福島県_" + QDate::currentDate().toString("yyyy-MM-dd") + ".csv";
    QVERIFY2(m_player.exportRecord(record, file, &lines), m_desktop.error());
    QCOMPARE(lines.size(), 61); // header, 59 rows, and the empty rest after the last break
    const QString today = QDate::currentDate().toString("yyyy/MM/dd");
    // Builds an expected row: player, prefecture, municipality, its reading from the source table,
    // then the rest.
    const auto row = [&](int question, const QString &rest) {
        return m_name + ",福島県," + m_names[question - 1] + "," + reading(m_names[question - 1]) + "," +
               rest;
    };
    // Questions 3 and 9 tie at two misses and keep table order, question 1 follows with one, and
    // question 2, never missed, has an empty date and answer.
    QCOMPARE(lines.mid(0, 5),
             (QStringList{"プレイヤー,都道府県,市区町村,よみ,間違い回数,最後に間違えた日,よくある誤答",
                          row(3, "2," + today + ",x"), row(9, "2," + today + ",x"),
                          row(1, "1," + today + ",x"), row(2, "0,,")}));
}

void TestE2ePractice::practiceAsksThemMostMissedFirst()
{
    // The record window left open by the export test is found again, and Alt+P starts the practice
    // from it.
    const QString record = m_desktop.waitForWindow("苦手分析", 10000);
    QVERIFY2(!record.isEmpty(), m_desktop.error());
    QVERIFY2(m_desktop.focus(record) && m_desktop.key("alt+p") && m_desktop.waitUntilGone(record),
             m_desktop.error());
    // The caption starts with two spaces.
    const QString caption = QStringLiteral("  苦手練習");
    QVERIFY2(m_player.waitForCaption(caption), m_player.error());

    // Expects an entry under the practice caption for three questions, as many municipalities as
    // were ever missed.
    ExpectedEntry entry{m_name, caption, true, 3};
    entry.notBefore = QDateTime::currentDateTime();
    // Most missed first, table order among equals: 2, 2, then 1 miss.
    QVERIFY2(m_player.focusMain() && m_player.answer(m_names[2]), m_player.error());
    // The second question, m_names[8], is answered wrong, so the practice logs one miss.
    QVERIFY2(m_player.answerWrong("x"), m_player.error());
    QVERIFY2(m_player.focusMain() && m_player.answer(m_names[0]), m_player.error());
    entry.misses << m_names[8] + "\tx";
    closeResults(entry);

    QString text;
    QVERIFY2(m_office.read(log(), &text), m_office.error());
    // Both games and the practice must appear in the log.
    const QString problem = compareLog(text, m_entries);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(m_player.quit(), m_player.error());
}

QTEST_GUILESS_MAIN(TestE2ePractice)
#include "tst_e2e_practice.moc"
