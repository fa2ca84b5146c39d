/*
 * Drives the built program through its name dialog on the Desktop and checks what it leaves in the
 * per-user settings file. The three tests run in declaration order against one Desktop and share
 * that file. The first stores the ticked name, the second relies on it being remembered, and the
 * Escape test checks it is still there. Each test launches a new run, and cleanup kills it so the
 * next launch starts fresh.
 */
#include "Desktop.h"
#include "Player.h"

#include <QSettings>
#include <QtTest>

// The name dialog across program runs, with the remembered name in the
// per-user settings of a throw-away home.
class TestE2eLogin : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void firstRunRemembersTheTickedName();
    void secondRunOffersTheRememberedNameLocked();
    void escapeEndsTheProgramWithoutMainWindow();

  private:
    // Reads Startup/<key> from the settings file as text; an absent file or key yields an empty
    // string.
    QString stored(const QString &key) const;

    Desktop m_desktop;
    // Built from m_desktop, so it must stay declared after it: members are initialised in
    // declaration order.
    Player m_player{m_desktop};
    const QString m_name = QStringLiteral("山田 太郎");
};

void TestE2eLogin::initTestCase()
{
    const QStringList missing = Desktop::missingTools({"Xvfb", "xdotool", "xkbcomp"});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for end-to-end tests: " + missing.join(' ')));
    QVERIFY2(m_desktop.start(), m_desktop.error());
    // The name, and the "zぬ" later typed into the locked box, are prepared before any test types
    // them.
    QVERIFY2(m_desktop.mapCharacters(m_name + "zぬ"), m_desktop.error());
}

void TestE2eLogin::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << m_desktop.programOutput();
    // Ends any program still running so the next test's launch starts a new run.
    m_desktop.kill();
}

QString TestE2eLogin::stored(const QString &key) const
{
    QSettings settings(m_desktop.settingsFile(), QSettings::IniFormat);
    return settings.value("Startup/" + key).toString();
}

void TestE2eLogin::firstRunRemembersTheTickedName()
{
    QVERIFY2(m_desktop.launch(), m_desktop.error());
    const QString login = m_desktop.waitForWindow("ログイン");
    QVERIFY2(!login.isEmpty(), m_desktop.error());

    // OK with an empty name only warns.
    QVERIFY2(m_desktop.focus(login), m_desktop.error());
    // Return presses OK; the warning comes up as a window of its own, looked for by title for up
    // to 10000 ms.
    QVERIFY2(m_desktop.key("Return"), m_desktop.error());
    const QString warning = m_desktop.waitForWindow("Orbina", 10000);
    QVERIFY2(!warning.isEmpty(), m_desktop.error());
    QVERIFY2(m_desktop.focus(warning) && m_desktop.key("Return") && m_desktop.waitUntilGone(warning),
             m_desktop.error());
    // The refused name neither opens the main window nor writes the settings file.
    QVERIFY(m_desktop.windows("Zunkera").isEmpty());
    QVERIFY(!QFile::exists(m_desktop.settingsFile()));

    QVERIFY2(m_desktop.focus(login), m_desktop.error());
    QVERIFY2(m_desktop.click(login, Place::NameBox) && m_desktop.type(m_name), m_desktop.error());
    QVERIFY2(m_desktop.click(login, Place::RememberTick), m_desktop.error());
    QVERIFY2(m_desktop.key("Return"), m_desktop.error());
    const QString main = m_desktop.waitForWindow("Zunkera");
    QVERIFY2(!main.isEmpty(), m_desktop.error());
    QVERIFY(m_desktop.windows("ログイン").isEmpty());

    // The tick is stored as the text "true" beside the typed name.
    QCOMPARE(stored("chkname"), QString("true"));
    QCOMPARE(stored("txtname"), m_name);

    // The Player needs the main window's id before it can quit through it.
    m_player.setMainWindow(main);
    QVERIFY2(m_player.quit(), m_player.error());
}

void TestE2eLogin::secondRunOffersTheRememberedNameLocked()
{
    QVERIFY2(m_desktop.launch(), m_desktop.error());
    const QString login = m_desktop.waitForWindow("ログイン");
    QVERIFY2(!login.isEmpty(), m_desktop.error());

    // Typing into the locked box changes nothing; Enter accepts the name as
    // it was remembered (an empty box would only bring the warning).
    QVERIFY2(m_desktop.focus(login), m_desktop.error());
    // The box is clicked and typed into as in the first run; the stored name must survive it.
    QVERIFY2(m_desktop.click(login, Place::NameBox) && m_desktop.type("zぬ"), m_desktop.error());
    QVERIFY2(m_desktop.key("Return"), m_desktop.error());
    const QString main = m_desktop.waitForWindow("Zunkera");
    QVERIFY2(!main.isEmpty(), m_desktop.error());
    QVERIFY(m_desktop.windows("Orbina").isEmpty());

    QCOMPARE(stored("chkname"), QString("true"));
    QCOMPARE(stored("txtname"), m_name);

    m_player.setMainWindow(main);
    QVERIFY2(m_player.quit(), m_player.error());
}

void TestE2eLogin::escapeEndsTheProgramWithoutMainWindow()
{
    QVERIFY2(m_desktop.launch(), m_desktop.error());
    const QString login = m_desktop.waitForWindow("ログイン");
    QVERIFY2(!login.isEmpty(), m_desktop.error());
    QVERIFY2(m_desktop.focus(login) && m_desktop.key("Escape"), m_desktop.error());
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms for up to 10 s while the program runs, failing as soon as a main window
    // shows.
    while (m_desktop.isRunning() && timer.elapsed() < 10000) {
        QVERIFY2(m_desktop.windows("Zunkera").isEmpty(), "the main window came up after Esc");
        m_desktop.waitForExit(50);
    }
    int code = -1;
    // Collects the exit code of the ended program, expected to be 0.
    QVERIFY2(m_desktop.waitForExit(0, &code), m_desktop.error());
    QCOMPARE(code, 0);
    // Leaving by Escape keeps the name remembered by the first test.
    QCOMPARE(stored("txtname"), m_name);
}

QTEST_GUILESS_MAIN(TestE2eLogin)
#include "tst_e2e_login.moc"
