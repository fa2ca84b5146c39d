/*
 * Checks the login dialog FrmLogin that Program builds over FakeServices. It covers the dialog's
 * layout and tab order, how it restores a remembered name from the native user settings under the
 * Startup group, and what OK, Enter, Cancel, Esc and the close box do to the player name, the
 * stored keys and the process. Each test makes a Run, may seed the store first, and then drives
 * the dialog either inside the fake modal service's onShow callback or through execAndAct with the
 * real DialogModalWindows. Results are read from the fake message boxes, beeps and process ends,
 * from Program's app.UserName, and from the store through stored() and storedKeys().
 */
#include "FakeServices.h"
#include "TestFolder.h"
#include "app/Program.h"
#include "ui/FrmLogin.h"
#include "ui/RealServices.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Marks a key as absent: seed skips writing it, and stored returns it when the key has no value.
// No value these tests store equals it.
const QString Missing = QStringLiteral("<missing>");

// One program run over its own program folder and settings scope.
struct Run
{
    TestFolder folder;
    // Declared before program, so it is constructed first and program receives live services. The
    // members are destroyed in reverse order.
    FakeServices fake;
    Program program{fake.services};

    // Points the program's application folder at this run's own folder.
    Run() { program.app.AppFolder = folder.path(); }
};

// Every key in the store, in any group. It is empty when nothing was written.
QStringList storedKeys()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora")).allKeys();
}

// Seeds the store as an earlier run left it; Missing leaves the key out.
void seed(const QString &chkname, const QString &txtname)
{
    // Called before frmLogin(), so the dialog reads these values when it is made.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora"));
    if (chkname != Missing)
        settings.setValue(QStringLiteral("Startup/chkname"), chkname);
    if (txtname != Missing)
        settings.setValue(QStringLiteral("Startup/txtname"), txtname);
}

// Reads Startup/key as text. An invalid QVariant means the key is absent and gives Missing, so an
// empty value and an absent one stay apart.
QString stored(const QString &key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora"));
    const QVariant value = settings.value(QStringLiteral("Startup/") + key);
    return value.isValid() ? value.toString() : Missing;
}

// Text as an input method commits it.
void commit(QWidget *box, const QString &text)
{
    // A QInputMethodEvent carrying only a commit string inserts the text as an input method would,
    // with no key events.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(box, &event);
}

// Shows the dialog with the program's real modal wait and acts once the wait
// has begun; false if the wait had to be broken off.
bool execAndAct(QDialog &dialog, const std::function<void()> &act)
{
    // returned tells the watchdog whether showModal has come back; brokenOff records that the
    // watchdog had to end the wait.
    bool returned = false;
    bool brokenOff = false;
    // A zero timer fires only once the event loop runs, which is after showModal has begun its
    // wait, so act runs inside that wait.
    QTimer::singleShot(0, &dialog, act);
    // After 5 seconds, if the wait has not ended, the dialog is shown and rejected so that
    // showModal returns instead of hanging the run.
    QTimer::singleShot(5000, &dialog, [&] {
        if (!returned) {
            brokenOff = true;
            dialog.show();
            dialog.done(QDialog::Rejected);
        }
    });
    DialogModalWindows modal;
    modal.showModal(dialog);
    // Set only after showModal returns, so a later firing of the watchdog leaves the dialog alone.
    returned = true;
    return !brokenOff;
}

} // namespace

// Each slot makes its own Run. A slot ending in _data feeds the rows of the slot with the same
// name.
class TstLogin : public QObject
{
    Q_OBJECT

  private slots:
    void opensCentredBelowTheTop()
    {
        Run run;
        FrmLogin &login = run.program.frmLogin();
        QCOMPARE(login.objectName(), QStringLiteral("frmLogin"));
        QCOMPARE(login.windowTitle(), QStringLiteral("ログイン"));
        QCOMPARE(login.size(), QSize(250, 155));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The frame's top edge sits 100 pixels down, and its horizontal centre is within 1 pixel
        // of the primary screen's, which allows for halving an odd width.
        QCOMPARE(login.frameGeometry().top(), 100);
        QVERIFY(qAbs(login.frameGeometry().center().x() - screen.center().x()) <= 1);
        QCOMPARE(login.lblLabels0->text(), QStringLiteral("名\u3000前:"));
        QCOMPARE(login.cmdCancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        QCOMPARE(login.chkName->text(), QStringLiteral("名前を保存"));
        QCOMPARE(login.chkName->geometry(), QRect(12, 72, 102, 19));
        QVERIFY(run.fake.messages.shown.isEmpty());
    }

    void tabOrderFollowsTheDesign()
    {
        Run run;
        FrmLogin &login = run.program.frmLogin();
        QList<QWidget *> order;
        QWidget *w = login.txtUserName;
        // Walks the focus chain once round from txtUserName, keeping only widgets that accept Tab
        // focus. The loop stops on coming back to the start.
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                order.append(w);
            w = w->nextInFocusChain();
        } while (w != login.txtUserName);
        // Tab goes from the name box to OK, then Cancel, and last the checkbox.
        const QList<QWidget *> expected = {login.txtUserName, login.cmdOK, login.cmdCancel, login.chkName};
        QCOMPARE(order, expected);
    }

    void restoresFromTheStore_data()
    {
        QTest::addColumn<QString>("chkname");
        QTest::addColumn<QString>("txtname");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("text");
        // An empty store gives an unticked box and an empty, editable name.
        QTest::newRow("nothing stored") << Missing << Missing << false << "";
        // With chkname "false", the stored name is not restored.
        QTest::newRow("remembering stopped") << "false"
                                             << "太郎" << false << "";
        QTest::newRow("remembered") << "true"
                                    << "太郎" << true << "太郎";
        // The check on chkname is case-sensitive, so "False" counts as ticked.
        QTest::newRow("capital False") << "False"
                                       << "太郎" << true << "太郎";
        // An empty chkname also counts as ticked.
        QTest::newRow("empty chkname") << ""
                                       << "太郎" << true << "太郎";
        // Ticked with no txtname, the box is locked and empty.
        QTest::newRow("no stored name") << "true" << Missing << true << "";
    }

    // A remembered name is filled in and locked; only exactly "false" stops it.
    void restoresFromTheStore()
    {
        QFETCH(QString, chkname);
        QFETCH(QString, txtname);
        QFETCH(bool, ticked);
        QFETCH(QString, text);
        Run run;
        seed(chkname, txtname);
        FrmLogin &login = run.program.frmLogin();
        QCOMPARE(login.chkName->isChecked(), ticked);
        QCOMPARE(login.txtUserName->text(), text);
        // The name box is editable exactly when the checkbox is unticked.
        QCOMPARE(login.txtUserName->isEnabled(), !ticked);
        QVERIFY(run.fake.messages.shown.isEmpty());
    }

    void tickingLocksTheName()
    {
        Run run;
        FrmLogin &login = run.program.frmLogin();
        login.show();
        // Each click toggles the lock: ticking disables the name box, and unticking enables it
        // again.
        QTest::mouseClick(login.chkName, Qt::LeftButton);
        QVERIFY(!login.txtUserName->isEnabled());
        QTest::mouseClick(login.chkName, Qt::LeftButton);
        QVERIFY(login.txtUserName->isEnabled());
    }

    void okStoresAndAccepts_data()
    {
        QTest::addColumn<QString>("seedCheck");
        QTest::addColumn<QString>("seedName");
        QTest::addColumn<QString>("typed"); // replaces the box's text unless empty
        QTest::addColumn<bool>("tickAtOk");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("chkname"); // stored afterwards
        QTest::addColumn<QString>("txtname");
        // Unticked at OK, the dialog writes chkname "false" and never writes txtname.
        QTest::newRow("not remembered")
            << Missing << Missing << "花子" << false << false << "false" << Missing;
        QTest::newRow("remembered") << Missing << Missing << "花子" << true << false << "true"
                                    << "花子";
        // A name of blanks only is not empty, so it is accepted and stored untrimmed.
        QTest::newRow("blanks as typed") << Missing << Missing << "  " << true << true << "true"
                                         << "  ";
        // Leading and trailing spaces stay in the player name. Being unticked, the name is not
        // stored.
        QTest::newRow("padded, untrimmed")
            << Missing << Missing << " 花子 " << false << true << "false" << Missing;
        // A stored name survives an untick: only chkname becomes "false", and the newly typed name
        // is used for the player but not written.
        QTest::newRow("untick writes chkname only") << "true"
                                                    << "太郎"
                                                    << "花子" << false << false << "false"
                                                    << "太郎";
        // With nothing typed, the restored name is accepted by Enter on the dialog itself and is
        // stored again unchanged.
        QTest::newRow("restored name at once") << "true"
                                               << "太郎"
                                               << "" << true << true << "true"
                                               << "太郎";
    }

    void okStoresAndAccepts()
    {
        QFETCH(QString, seedCheck);
        QFETCH(QString, seedName);
        QFETCH(QString, typed);
        QFETCH(bool, tickAtOk);
        QFETCH(bool, byEnter);
        QFETCH(QString, chkname);
        QFETCH(QString, txtname);
        Run run;
        seed(seedCheck, seedName);
        FrmLogin &login = run.program.frmLogin();
        // The fake modal service calls this with the dialog when it is shown, and the steps below
        // act on it.
        run.fake.modal.onShow = [&](QDialog &) {
            // A ticked box disables the name field, so it is unticked first, then cleared and
            // filled by commit.
            if (!typed.isEmpty()) {
                if (login.chkName->isChecked())
                    QTest::mouseClick(login.chkName, Qt::LeftButton);
                login.txtUserName->clear();
                commit(login.txtUserName, typed);
            }
            // Sets the tick to the state wanted at OK, whatever seeding and typing left it at.
            if (login.chkName->isChecked() != tickAtOk)
                QTest::mouseClick(login.chkName, Qt::LeftButton);
            // Enter goes to the name box when it is enabled. A disabled box takes no keys, so the
            // Return is then sent to the dialog itself.
            if (!byEnter)
                QTest::mouseClick(login.cmdOK, Qt::LeftButton);
            else if (login.txtUserName->isEnabled())
                QTest::keyClick(login.txtUserName, Qt::Key_Return);
            else
                QTest::keyClick(&login, Qt::Key_Return);
        };
        run.fake.services.modal.showModal(login);
        QVERIFY(run.fake.messages.shown.isEmpty());
        QCOMPARE(run.fake.messages.beeps, 0);
        QVERIFY(!login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // With nothing typed, the player name is the seeded one.
        QCOMPARE(run.program.app.UserName, typed.isEmpty() ? seedName : typed);
        QCOMPARE(stored(QStringLiteral("chkname")), chkname);
        QCOMPARE(stored(QStringLiteral("txtname")), txtname);
        QCOMPARE(run.fake.process.ends, 0);
    }

    // A lock of the store that nobody can remove, such as a folder in its
    // place: OK reports that the name was not saved, and the game starts.
    void storeLockedForGood()
    {
        Run run;
        // Path of the native user store file, which is also used in the expected message.
        const QString file =
            QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora")).fileName();
        // Makes a folder at the store file's path plus ".lock", and it stays there for the whole
        // test.
        QVERIFY(QDir().mkpath(file + QStringLiteral(".lock")));
        FrmLogin &login = run.program.frmLogin();
        run.fake.modal.onShow = [&](QDialog &) {
            commit(login.txtUserName, QStringLiteral("たろう"));
            QTest::mouseClick(login.chkName, Qt::LeftButton);
            QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        };
        run.fake.services.modal.showModal(login);
        // The one message names the store file. The dialog still accepts, and the name is used for
        // this run.
        QCOMPARE(run.fake.messages.texts(),
                 QStringList{
                     QStringLiteral("設定ファイル '%1' はロックされているため、保存できません。").arg(file)});
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(run.program.app.UserName, QStringLiteral("たろう"));
        QCOMPARE(run.fake.process.ends, 0);
    }

    // A player's first run: the folder of the store is not there yet.
    void firstRunMakesTheStoreFolder()
    {
        Run run;
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("config/not/yet"));
        // Redirects the native user store into config/not/yet under a fresh temporary folder, none
        // of which exists yet.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        FrmLogin &login = run.program.frmLogin();
        run.fake.modal.onShow = [&](QDialog &) {
            commit(login.txtUserName, QStringLiteral("たろう"));
            QTest::mouseClick(login.chkName, Qt::LeftButton);
            QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        };
        run.fake.services.modal.showModal(login);
        QCOMPARE(run.fake.messages.texts(), QStringList());
        QCOMPARE(stored(QStringLiteral("txtname")), QStringLiteral("たろう"));
        // Saving created the whole folder path and the store file in it, and showed no message.
        QVERIFY(QFile::exists(folder + QStringLiteral("/TheKestora.conf")));
    }

    // After the remembering was stopped, the next run starts with an empty,
    // editable name box even though the old name is still in the store.
    void untickedRunForgetsOnTheNextRun()
    {
        Run first;
        seed(QStringLiteral("true"), QStringLiteral("太郎"));
        FrmLogin &login = first.program.frmLogin();
        login.show();
        // Unticks the restored checkbox, then OK accepts the restored name without it being
        // retyped.
        QTest::mouseClick(login.chkName, Qt::LeftButton);
        QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        QCOMPARE(first.program.app.UserName, QStringLiteral("太郎"));
        // A second Program over fresh fake services reads the same store, as the next run would.
        FakeServices fake;
        Program second(fake.services);
        FrmLogin &next = second.frmLogin();
        QVERIFY(!next.chkName->isChecked());
        QVERIFY(next.txtUserName->isEnabled());
        QCOMPARE(next.txtUserName->text(), QString());
        // The old name stays stored; the "false" chkname alone keeps it from being restored.
        QCOMPARE(stored(QStringLiteral("txtname")), QStringLiteral("太郎"));
    }

    void emptyNameIsRefused_data()
    {
        QTest::addColumn<QString>("chkname");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("click") << Missing << false;
        QTest::newRow("Enter") << Missing << true;
        // Ticked with no stored name: the box is locked, the warning is all.
        QTest::newRow("locked and empty") << "true" << false;
        QTest::newRow("locked and empty, Enter") << "true" << true;
    }

    void emptyNameIsRefused()
    {
        QFETCH(QString, chkname);
        QFETCH(bool, byEnter);
        Run run;
        // Stores only chkname, if that, so the name is empty in every row.
        seed(chkname, Missing);
        FrmLogin &login = run.program.frmLogin();
        run.fake.modal.onShow = [&](QDialog &) {
            // Focus starts on the checkbox, so Enter is sent to the dialog and not to the name
            // box.
            login.chkName->setFocus();
            if (byEnter)
                QTest::keyClick(&login, Qt::Key_Return);
            else
                QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        };
        run.fake.services.modal.showModal(login);
        // Exactly one warning box, with an exclamation icon and only an OK button, plus one beep.
        QCOMPARE(run.fake.messages.shown.size(), 1);
        const FakeMessageBoxes::Shown &box = run.fake.messages.shown[0];
        QCOMPARE(box.text, QStringLiteral("名前が入力されていません！"));
        QCOMPARE(box.title, QStringLiteral("Orbina"));
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QCOMPARE(run.fake.messages.beeps, 1);
        // The dialog stays open with result 0, and focus goes back to the name box when that box
        // is editable.
        QVERIFY(login.isVisible());
        QCOMPARE(login.result(), 0);
        if (login.txtUserName->isEnabled())
            QCOMPARE(login.focusWidget(), login.txtUserName);
        QCOMPARE(run.program.app.UserName, QString());
        // A refused OK writes nothing: chkname is as seeded, and txtname is still absent.
        QCOMPARE(stored(QStringLiteral("chkname")), chkname);
        QCOMPARE(stored(QStringLiteral("txtname")), Missing);
    }

    void pastedControlsAreTakenOut_data()
    {
        QTest::addColumn<QString>("before"); // in the box, the cursor after its first character
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("name"); // in the box, then the player's and the stored name
        QTest::addColumn<int>("cursor");
        QTest::newRow("plain") << ""
                               << "太郎"
                               << "太郎" << 2;
        QTest::newRow("trailing TAB") << ""
                                      << "太郎\t"
                                      << "太郎" << 2;
        QTest::newRow("trailing line feed") << ""
                                            << "太郎\n"
                                            << "太郎" << 2;
        QTest::newRow("CR LF inside") << ""
                                      << "太\r\n郎"
                                      << "太郎" << 2;
        QTest::newRow("other controls") << ""
                                        << "\x01太\x1b郎\x7f\u0085\u2028"
                                        << "太郎" << 2;
        // The cursor sits after 山, so the cleaned paste 太 goes between 山 and 田, and the cursor
        // ends after it, at 2.
        QTest::newRow("into a name") << "山田"
                                     << "\t太\n"
                                     << "山太田" << 2;
        // With only control characters pasted, the box stays empty and the cursor stays at 0.
        QTest::newRow("controls only") << ""
                                       << "\t\r\n"
                                       << "" << 0;
    }

    // A name pasted with a TAB or a line break loses them, the dialog says so,
    // and what is left is the name; nothing but them left is no name.
    void pastedControlsAreTakenOut()
    {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, name);
        QFETCH(int, cursor);
        Run run;
        FrmLogin &login = run.program.frmLogin();
        run.fake.modal.onShow = [&](QDialog &) {
            QVERIFY(!login.lblNameNote->isVisible());
            login.txtUserName->setFocus();
            login.txtUserName->setText(before);
            // Puts the cursor after the first character of before, or at 0 when before is empty.
            login.txtUserName->setCursorPosition(before.isEmpty() ? 0 : 1);
            QGuiApplication::clipboard()->setText(pasted);
            // Ctrl+V pastes the clipboard through the line edit's own paste shortcut.
            QTest::keyClick(login.txtUserName, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(login.txtUserName->text(), name);
            QCOMPARE(login.txtUserName->cursorPosition(), cursor);
            // The note shows exactly when characters were dropped, that is, when the box grew by
            // fewer characters than were pasted. For "太郎\t", 2 - 0 = 2 against 3 pasted, so it
            // shows; for plain "太郎", 2 equals 2, so it does not.
            QCOMPARE(login.lblNameNote->isVisible(), name.size() - before.size() != pasted.size());
            // Ticks before OK so that an accepted name gets stored.
            QTest::mouseClick(login.chkName, Qt::LeftButton);
            QTest::mouseClick(login.cmdOK, Qt::LeftButton);
            // An empty name is refused and the dialog stays open, so rejecting it ends the wait
            // and lets the checks below run.
            if (login.isVisible())
                login.reject();
        };
        run.fake.services.modal.showModal(login);
        QCOMPARE(run.program.app.UserName, name);
        // An accepted name is stored as it reads in the box. An empty one stores nothing and
        // produced the single warning.
        QCOMPARE(stored(QStringLiteral("txtname")), name.isEmpty() ? Missing : name);
        QCOMPARE(run.fake.messages.shown.size(), name.isEmpty() ? 1 : 0);
    }

    // A name stored with control characters (an older version, an edited
    // store) comes back without them, and the dialog says so.
    void storedControlsAreTakenOut()
    {
        Run run;
        seed(QStringLiteral("true"), QStringLiteral("太郎\t\n"));
        FrmLogin &login = run.program.frmLogin();
        QCOMPARE(login.txtUserName->text(), QStringLiteral("太郎"));
        // isHidden is checked because the dialog is never shown here; the note is only set to
        // appear once it is.
        QVERIFY(!login.lblNameNote->isHidden());
        QCOMPARE(login.lblNameNote->text(),
                 QStringLiteral("タブや改行などの制御文字は名前に使えないため、取り除きました。"));
    }

    void cancelEndsTheProgram_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("ｷｬﾝｾﾙ") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelEndsTheProgram()
    {
        QFETCH(bool, byEsc);
        Run run;
        FrmLogin &login = run.program.frmLogin();
        run.fake.modal.onShow = [&](QDialog &) {
            commit(login.txtUserName, QStringLiteral("花子"));
            QTest::mouseClick(login.chkName, Qt::LeftButton);
            if (byEsc)
                QTest::keyClick(&login, Qt::Key_Escape);
            else
                QTest::mouseClick(login.cmdCancel, Qt::LeftButton);
        };
        run.fake.services.modal.showModal(login);
        // Cancel or Esc ends the process once and closes the dialog.
        QCOMPARE(run.fake.process.ends, 1);
        QVERIFY(!login.isVisible());
        QVERIFY(run.fake.messages.shown.isEmpty());
        QCOMPARE(run.program.app.UserName, QString());
        // Even though the box was ticked, nothing at all is written to the store.
        QCOMPARE(storedKeys(), QStringList());
    }

    // The close box only closes: no name, nothing stored, and the modal wait
    // of start-up returns so that it goes on.
    void closeBoxLeavesTheNameEmpty()
    {
        Run run;
        seed(QStringLiteral("true"), QStringLiteral("太郎"));
        FrmLogin &login = run.program.frmLogin();
        // Closing from inside the real modal wait lets the wait return before the watchdog fires.
        QVERIFY(execAndAct(login, [&] { login.close(); }));
        QVERIFY(!login.isVisible());
        // The name restored into the box is not taken as the player's name, and the store keeps
        // its earlier values.
        QCOMPARE(run.program.app.UserName, QString());
        QCOMPARE(run.fake.process.ends, 0);
        QVERIFY(run.fake.messages.shown.isEmpty());
        QCOMPARE(stored(QStringLiteral("chkname")), QStringLiteral("true"));
        QCOMPARE(stored(QStringLiteral("txtname")), QStringLiteral("太郎"));
    }

    // With the real modal wait, OK by Enter ends it.
    void enterEndsTheModalWait()
    {
        Run run;
        FrmLogin &login = run.program.frmLogin();
        // Return in the name box after a committed name ends the real wait with Accepted.
        QVERIFY(execAndAct(login, [&] {
            commit(login.txtUserName, QStringLiteral("花子"));
            QTest::keyClick(login.txtUserName, Qt::Key_Return);
        }));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(run.program.app.UserName, QStringLiteral("花子"));
    }

    // A click on OK while the name is still being converted takes the name
    // as shown, whether or not the input method committed it at the press.
    void okDuringAConversion_data()
    {
        QTest::addColumn<bool>("committedAtPress");
        QTest::newRow("kept") << false;
        QTest::newRow("committed") << true;
    }

    void okDuringAConversion()
    {
        QFETCH(bool, committedAtPress);
        Run run;
        FrmLogin &login = run.program.frmLogin();
        QVERIFY(execAndAct(login, [&] {
            login.txtUserName->setFocus();
            // The first commit leaves "鈴木 " in the box, and the preedit then shows 花子 under
            // conversion.
            commit(login.txtUserName, QStringLiteral("鈴木 "));
            QInputMethodEvent preedit(QStringLiteral("花子"), {});
            QCoreApplication::sendEvent(login.txtUserName, &preedit);
            // In the "committed" row the input method also commits 花子 before the click; in the
            // "kept" row it is still preedit.
            if (committedAtPress)
                commit(login.txtUserName, QStringLiteral("花子"));
            QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        }));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(run.fake.messages.shown.isEmpty());
        // Either way, the name is the committed text followed by the text that was under
        // conversion.
        QCOMPARE(run.program.app.UserName, QStringLiteral("鈴木 花子"));
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
