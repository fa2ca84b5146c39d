/*
 * Plays whole prefectures and sets from the keyboard on a screen whose size and scale come from
 * the environment, choosing each through the prefecture menu, and checks the game log and the
 * learner's record export. Expected answers for 東京都 come from the CSV table sorted by code, and
 * those for 道東 from the atlas file the program reads. One program is logged in once and kept
 * running. The tests run in declaration order, each starting from the screen the last one left.
 * Every finished game's expected entry is appended to m_entries, so each log read back is compared
 * with all games so far.
 */
#include "Desktop.h"
#include "Player.h"
#include "ResultsLog.h"
#include "atlas/Atlas.h"

#include <QFile>
#include <QtTest>

namespace {

// The names of one prefecture in code order, from the independent list
// (which is not wholly in code order: 小笠原村 comes before 神津島村).
QStringList prefectureNames(const QString &prefecture)
{
    // Returns an empty list if the table cannot be opened.
    QFile file(QStringLiteral(ZUNKERA_SOURCE_DIR "/tests/data/atlas/municipalities-all.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Keyed by code so values() comes back sorted by code, whatever the row order in the file;
    // rows of other prefectures or without exactly four fields are skipped.
    QMap<QString, QString> byCode;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).trimmed().split(QLatin1Char(','));
        if (fields.size() == 4 && fields[1] == prefecture)
            byCode.insert(fields[0], fields[2]);
    }
    return byCode.values();
}

QStringList setNames(const QString &setId)
{
    // Reads the set's towns from the atlas file in the program folder; an unknown set or
    // unreadable file gives an empty list, which the size check in initTestCase catches.
    const std::optional<Atlas::Layout> layout =
        Atlas::layout(QStringLiteral(ZUNKERA_PROGRAM_DIR "/japan.atlas"), setId, nullptr);
    QStringList names;
    for (const Atlas::Town &town : layout ? layout->towns : QVector<Atlas::Town>())
        names << town.name;
    return names;
}

// The screen to play on: "<width>x<height>@<scale>" in ZUNKERA_E2E_SCREEN,
// the smallest desktop otherwise.
QSize screenSize()
{
    // E.g. "1920x1080@2" splits into "1920x1080", then into 1920 by 1080; with the variable unset,
    // or without exactly one x, the size is 1280x800.
    const QStringList parts = qEnvironmentVariable("ZUNKERA_E2E_SCREEN").split(QLatin1Char('@'));
    const QStringList size = parts.value(0).split(QLatin1Char('x'));
    return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize(1280, 800);
}

int screenScale()
{
    // The part after '@' as a number: "1920x1080@2" gives 2; no '@', an unset variable or a
    // non-number gives 0, raised to 1.
    return qMax(1, qEnvironmentVariable("ZUNKERA_E2E_SCREEN").section(QLatin1Char('@'), 1).toInt());
}

} // namespace

// Every prefecture from the keyboard under a window manager: 東京都 chosen in
// the prefecture menu and played perfectly, 北海道（道東） with misses and
// their retry, then the learner's record of 道東 exported; the log read back
// by the office suite.
class TestE2ePrefecture : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void tokyoPerfectGame();
    void douotoGameWithMissesAndRetry();
    void recordShowsTheMissesOfDouoto();

  private:
    // Alt+P, then the arrow keys: down to the region, right into it, down to the set.
    bool choose(int region, int set);
    void closeResults(ExpectedEntry entry);

    // Size and scale are read once, when the member is built.
    Desktop m_desktop{screenSize(), screenScale()};
    Player m_player{m_desktop};
    OfficeReader m_office;
    QStringList m_tokyo;
    QStringList m_douoto;
    // Entries of every game so far, in play order, compared each time the log is read.
    QList<ExpectedEntry> m_entries;
    const QString m_name = QStringLiteral("地理 花子");
};

void TestE2ePrefecture::initTestCase()
{
    const QStringList missing = Desktop::missingTools({"Xvfb", "xdotool", "xkbcomp", "import", "soffice"});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for end-to-end tests: " + missing.join(' ')));
    m_tokyo = prefectureNames(QStringLiteral("東京都"));
    // Tokyo's table has 62 municipalities, each a question of the full game.
    QCOMPARE(m_tokyo.size(), 62);
    m_douoto = setNames(QStringLiteral("01d"));
    // Only a lower bound: the exact count comes from the atlas.
    QVERIFY(m_douoto.size() > 40);
    QVERIFY2(m_desktop.start(), m_desktop.error());
    // The keyboard has room for one game's characters at a time.
    QVERIFY2(m_desktop.mapCharacters(m_tokyo.join(QString()) + m_name), m_desktop.error());
    QVERIFY2(m_player.startAndLogIn(m_name), m_player.error());
}

void TestE2ePrefecture::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << m_desktop.programOutput();
}

// Returns false at the first key that cannot be sent, leaving the menu wherever it got to.
bool TestE2ePrefecture::choose(int region, int set)
{
    if (!m_player.focusMain() || !m_desktop.key(QStringLiteral("alt+p")))
        return false;
    // Gives the menu 300 ms to open before the arrows reach it; the same pause follows Right, for
    // the submenu.
    QTest::qWait(300);
    for (int i = 0; i < region; ++i)
        if (!m_desktop.key(QStringLiteral("Down")))
            return false;
    if (!m_desktop.key(QStringLiteral("Right")))
        return false;
    QTest::qWait(300);
    for (int i = 0; i < set; ++i)
        if (!m_desktop.key(QStringLiteral("Down")))
            return false;
    // Return picks the highlighted entry; e.g. choose(1, 0) would enter the second region and take
    // its first set.
    return m_desktop.key(QStringLiteral("Return"));
}

// The Player writes into notAfter when the results closed, before the entry joins m_entries.
void TestE2ePrefecture::closeResults(ExpectedEntry entry)
{
    QVERIFY2(m_player.closeResults(&entry.notAfter), m_desktop.error());
    m_entries << entry;
}

void TestE2ePrefecture::tokyoPerfectGame()
{
    // 関東 is the third region; 東京都 the sixth of its prefectures.
    QVERIFY2(choose(2, 5), m_desktop.error());
    // After the choice, Return from the main window starts the game of that prefecture.
    QVERIFY2(m_player.focusMain() && m_desktop.key("Return"), m_desktop.error());
    // The caption joins prefecture and mode with a full-width space.
    const QString caption = QStringLiteral("東京都　市区町村名問題順次モード");
    QVERIFY2(m_player.waitForCaption(caption), m_player.error());
    ExpectedEntry entry{m_name, caption, false, 62};
    entry.notBefore = QDateTime::currentDateTime();
    for (const QString &name : m_tokyo)
        QVERIFY2(m_player.answer(name), m_player.error());
    // The award is a further window titled Zunkera; the main window is excluded so it is not found
    // instead.
    const QString award = m_desktop.waitForWindow("Zunkera", 30000, {m_player.mainWindow()});
    QVERIFY2(!award.isEmpty(), m_desktop.error());
    // Closed by clicking its back place rather than through closeResults, so notAfter is set here
    // by hand.
    QVERIFY2(m_desktop.click(award, Place::AwardBack) && m_desktop.waitUntilGone(award), m_desktop.error());
    entry.notAfter = QDateTime::currentDateTime();
    m_entries << entry;

    QString text;
    QVERIFY2(m_office.read(m_desktop.file("Wmiss.rtf"), &text), m_office.error());
    const QString problem = compareLog(text, m_entries);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestE2ePrefecture::douotoGameWithMissesAndRetry()
{
    // Prepares the characters of the 道東 answers before this game types them.
    QVERIFY2(m_desktop.mapCharacters(m_douoto.join(QString())), m_desktop.error());
    // 北海道 is the first region; 道東 the fourth of its sets.
    QVERIFY2(choose(0, 3), m_desktop.error());
    // The caption is plain Zunkera once the set is chosen, before Return starts its game.
    QVERIFY2(m_player.waitForCaption("Zunkera"), m_player.error());
    QVERIFY2(m_player.focusMain() && m_desktop.key("Return"), m_desktop.error());
    const QString caption = QStringLiteral("北海道（道東）　市区町村名問題順次モード");
    QVERIFY2(m_player.waitForCaption(caption), m_player.error());
    ExpectedEntry entry{m_name, caption, false, int(m_douoto.size())};
    entry.notBefore = QDateTime::currentDateTime();
    // Questions 2 and 7 are missed, giving misses for m_douoto[1] and m_douoto[6] in that order.
    for (int question = 1; question <= m_douoto.size(); ++question) {
        const QString right = m_douoto[question - 1];
        if (question == 2 || question == 7) {
            QVERIFY2(m_player.answerWrong("x"), m_player.error());
            entry.misses << right + "\tx";
        } else {
            QVERIFY2(m_player.answer(right), m_player.error());
        }
    }
    closeResults(entry);

    // F4, right after the results, starts the retry of this game's misses.
    QVERIFY2(m_player.focusMain() && m_desktop.key("F4"), m_desktop.error());
    const QString retry = "  " + caption + "リトライ";
    QVERIFY2(m_player.waitForCaption(retry), m_player.error());
    // Two questions, the two missed ones, asked in the order they were missed.
    ExpectedEntry again{m_name, retry, true, 2};
    again.notBefore = QDateTime::currentDateTime();
    QVERIFY2(m_player.answer(m_douoto[1]), m_player.error());
    // m_douoto[6] is missed again, so it ends with two misses against one for m_douoto[1].
    QVERIFY2(m_player.answerWrong("x"), m_player.error());
    again.misses << m_douoto[6] + "\tx";
    closeResults(again);

    QString text;
    QVERIFY2(m_office.read(m_desktop.file("Wmiss.rtf"), &text), m_office.error());
    // The log must now hold the Tokyo game, the 道東 game and its retry.
    const QString problem = compareLog(text, m_entries);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestE2ePrefecture::recordShowsTheMissesOfDouoto()
{
    QVERIFY2(m_player.focusMain() && m_desktop.key("F5"), m_desktop.error());
    const QString record = m_desktop.waitForWindow("苦手分析", 10000);
    QVERIFY2(!record.isEmpty(), m_desktop.error());
    // The export is of the set shown: 道東, the set being played.
    QStringList lines;
    const QString set = "北海道（道東）";
    const QString file =
        "苦手分析_" + m_name + "_" + set + "_" + QDate::currentDate().toString("yyyy-MM-dd") + ".csv";
    QVERIFY2(m_player.exportRecord(record, file, &lines), m_desktop.error());
    // A header, one row per municipality of the set, and the empty rest after the final line
    // break.
    QCOMPARE(lines.size(), m_douoto.size() + 2);
    const QString today = QDate::currentDate().toString("yyyy/MM/dd");
    const QString who = m_name + "," + set + ",";
    // Most missed first: m_douoto[6] with two misses, then m_douoto[1] with one; each row ends
    // with its count, today's date and the answer x.
    QVERIFY2(lines[1].startsWith(who + m_douoto[6] + ",") && lines[1].endsWith(",2," + today + ",x"),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(who + m_douoto[1] + ",") && lines[2].endsWith(",1," + today + ",x"),
             qPrintable(lines[2]));
    // Escape closes the record, then the program is quit from its main window.
    QVERIFY2(m_desktop.focus(record) && m_desktop.key("Escape") && m_desktop.waitUntilGone(record),
             m_desktop.error());
    QVERIFY2(m_player.quit(), m_player.error());
}

QTEST_GUILESS_MAIN(TestE2ePrefecture)
#include "tst_e2e_prefecture.moc"
