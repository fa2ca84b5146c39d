#include "Desktop.h"
#include "InputMethod.h"
#include "Player.h"
#include "ResultsLog.h"

#include <QtTest>

// The game through a real Japanese input method: romaji typed into the
// engine, Space to convert, Enter to confirm. Answers are submitted by Enter
// and by a click on OK while a conversion is still unconfirmed; each must be
// judged as the player saw it, and nothing may arrive in the next answer box.
// The results log tells what was judged.
class TestE2eIme : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void nameIsTakenFromTheInputMethod();
    void answersAreJudgedAsShown();
    void restOfTheGameAndItsLog();

  private:
    // Types romaji, converts with Space unless kana is wanted, and clicks OK
    // with the conversion still unconfirmed or confirms it with Enter and
    // submits with a second Enter.
    bool compose(const QString &romaji, bool convert);
    bool closeMissBox();

    Desktop m_desktop;
    InputMethod m_input{m_desktop};
    Player m_player{m_desktop};
    OfficeReader m_office;
    QStringList m_names;
    ExpectedEntry m_entry;
    const QString m_name = QStringLiteral("すずき");
    const QString m_title = QStringLiteral("市区町村名問題順次モード");
};

namespace {
// The OK button of the question panel, which a game moves 330 twips down.
constexpr QPoint AnswerOk = twipsCentre(9750 + 1815, 330 + 4320, 1095, 495);
} // namespace

void TestE2eIme::initTestCase()
{
    const QStringList missing =
        Desktop::missingTools({"Xvfb", "xdotool", "xkbcomp", "soffice"}) + InputMethod::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for the input method test: " + missing.join(' ')));
    m_names = municipalities();
    QCOMPARE(m_names.size(), 59);
    QVERIFY2(m_desktop.start(), m_desktop.error());
    QVERIFY2(m_input.start(), m_input.error());
    QVERIFY2(m_desktop.mapCharacters(m_names.join(QString())), m_desktop.error());
}

void TestE2eIme::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << m_desktop.programOutput();
}

bool TestE2eIme::compose(const QString &romaji, bool convert)
{
    if (!m_desktop.type(romaji) || (convert && !m_desktop.key(QStringLiteral("space"))))
        return false;
    // The engine answers each key in its own time.
    QTest::qWait(300);
    return m_desktop.key(QStringLiteral("Return"));
}

bool TestE2eIme::closeMissBox()
{
    const QString box = m_desktop.waitForWindow(QStringLiteral("間違い"), 10000);
    return !box.isEmpty() && m_desktop.focus(box) && m_desktop.key(QStringLiteral("Return")) &&
           m_desktop.waitUntilGone(box) && m_player.focusMain();
}

void TestE2eIme::nameIsTakenFromTheInputMethod()
{
    QVERIFY2(m_desktop.launch(m_input.gameLauncher()), m_desktop.error());
    const QString login = m_desktop.waitForWindow(QStringLiteral("ログイン"));
    QVERIFY2(!login.isEmpty() && m_desktop.focus(login) && m_desktop.click(login, Place::NameBox),
             m_desktop.error());
    // The Enter that confirms the kana does not also press OK.
    QVERIFY2(compose(QStringLiteral("suzuki"), false), m_desktop.error());
    QTest::qWait(500);
    QVERIFY2(m_desktop.windows(QStringLiteral("ログイン")).contains(login),
             "the Enter that confirmed the conversion also closed the name dialog");
    QVERIFY2(m_desktop.key(QStringLiteral("Return")) && m_desktop.waitUntilGone(login), m_desktop.error());
    const QString main = m_desktop.waitForWindow(QStringLiteral("Zunkera"));
    QVERIFY2(!main.isEmpty(), m_desktop.error());
    m_player.setMainWindow(main);
    m_entry = ExpectedEntry{m_name, m_title};
}

void TestE2eIme::answersAreJudgedAsShown()
{
    QVERIFY2(m_player.focusMain() && m_desktop.key(QStringLiteral("Return")), m_desktop.error());
    QVERIFY2(m_player.waitForCaption(m_title), m_player.error());
    m_entry.notBefore = QDateTime::currentDateTime();

    // 1: converted and clicked before Enter: right, and its text must not
    // come back into the next box.
    QVERIFY2(m_desktop.type(QStringLiteral("fukushimashi")) && m_desktop.key(QStringLiteral("space")),
             m_desktop.error());
    QTest::qWait(300);
    QVERIFY2(m_player.clickMain(AnswerOk), m_desktop.error());
    QTest::qWait(500);
    QVERIFY2(m_desktop.windows(QStringLiteral("間違い")).isEmpty(),
             "the clicked conversion of the first answer was judged wrong");

    // 2: kana confirmed by Enter, submitted by Enter: wrong, as typed.
    QVERIFY2(compose(QStringLiteral("nihonmatsu"), false), m_desktop.error());
    QTest::qWait(300);
    QVERIFY2(m_desktop.key(QStringLiteral("Return")) && closeMissBox(), m_desktop.error());
    m_entry.misses << m_names[1] + QStringLiteral("\tにほんまつ");

    // 3: converted and clicked, a wrong answer this time, whose box waits.
    QVERIFY2(m_desktop.type(QStringLiteral("fukushimashi")) && m_desktop.key(QStringLiteral("space")),
             m_desktop.error());
    QTest::qWait(300);
    QVERIFY2(m_player.clickMain(AnswerOk) && closeMissBox(), m_desktop.error());
    m_entry.misses << m_names[2] + QStringLiteral("\t福島市");

    // 4: converted, confirmed and submitted by Enter.
    QVERIFY2(compose(QStringLiteral("fukushimashi"), true), m_desktop.error());
    QTest::qWait(300);
    QVERIFY2(m_desktop.key(QStringLiteral("Return")) && closeMissBox(), m_desktop.error());
    m_entry.misses << m_names[3] + QStringLiteral("\t福島市");
}

void TestE2eIme::restOfTheGameAndItsLog()
{
    // Kanji typed straight from the keyboard pass the engine untouched.
    QVERIFY2(m_player.focusMain(), m_desktop.error());
    for (int question = 5; question <= 59; ++question)
        QVERIFY2(m_player.answer(m_names[question - 1]),
                 qPrintable(QStringLiteral("question %1: %2").arg(question).arg(m_player.error())));
    const QString results = m_desktop.waitForWindow(QStringLiteral("成績"), 30000);
    QVERIFY2(!results.isEmpty(), m_desktop.error());
    m_entry.notAfter = QDateTime::currentDateTime();

    QString text;
    QVERIFY2(m_office.read(m_desktop.file(QStringLiteral("Wmiss.rtf")), &text), m_office.error());
    const QString problem = compareLog(text, {m_entry});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestE2eIme)
#include "tst_e2e_ime.moc"
