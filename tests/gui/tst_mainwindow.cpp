// The main window as the player meets it: layout, menus, Enter, closing, cues.
#include "GameFixture.h"
#include "app/Program.h"
#include "ui/Colours.h"
#include "ui/FrmMain.h"
#include "ui/FrmSplash.h"
#include "ui/ImageControl.h"
#include "ui/MapBox.h"
#include "ui/Twips.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void startPanelAfterLoad()
    {
        GameFixture game;
        FrmMain &m = game.main;
        QCOMPARE(m.windowTitle(), QStringLiteral("Zunkera"));
        QCOMPARE(m.client->size(), QSize(1028, 539));
        QCOMPARE(backColor(m.client), QColor(255, 255, 255));
        QVERIFY(m.Frame1->isVisible());
        QVERIFY(!m.Frame2->isVisible());
        QVERIFY(!m.PicAfurika->isVisible());
        // Centred on the screen where that keeps it inside the client area.
        const QRect panel = m.Frame1->geometry();
        // The panel has to fit inside the client area whatever the screen width. Its exact corner
        // is compared only when the centring formula's result also fits.
        QVERIFY(m.client->rect().contains(panel));
        // The left edge is recomputed in twips and converted with Twips::toPx. For example, a
        // screen width of 28800 twips gives (28800 − 5565) / 2 = 11617 twips before conversion. On
        // a screen too narrow for that, only the containment above is checked.
        const int formula = Twips::toPx((Twips::screenWidth() - 5565) / 2);
        if (formula >= 0 && formula + panel.width() <= m.client->width())
            QCOMPARE(panel.topLeft(), QPoint(formula, Twips::toPx(1700)));
        // The game panel and the picture sit at fixed pixel positions, unlike the start panel, so
        // they do not depend on the screen.
        QCOMPARE(m.Frame2->pos(), QPoint(650, 0));
        QCOMPARE(m.PicAfurika->pos(), QPoint(0, 0));
        // Sequential mode is selected by default, and the retry-only item starts disabled. The
        // middle speed is ticked, and its 50 ms interval matches the speedMenu table.
        QVERIFY(m.optWhich(0)->isChecked());
        QVERIFY(!m.mnuRetryOnly->isEnabled());
        QVERIFY(m.mnuMiddle->isChecked() && !m.mnuFirst->isChecked() && !m.mnuSlow->isChecked());
        QCOMPARE(m.Timer1->interval(), 50);
        QVERIFY(!m.Timer1->isActive() && !m.Timer2->isActive());
        // QuizIdle true marks a load that finished. badFilesAtLoad expects it to stay false when a
        // file is bad.
        QVERIFY(game.program.app.QuizIdle);
        // Enter on the start panel goes to cmdFra1ok. enterPressesTheDefaultButton relies on this.
        QCOMPARE(m.defaultButton(), m.cmdFra1ok);
        // The expected answer lies below the client area, never seen.
        QVERIFY(m.txtFields(0)->geometry().top() >= m.client->height());
        // A clean load shows no message box at all.
        QCOMPARE(game.messages(), QStringList());
    }

    // Placed by its laid-out size and frame, not by the default size of a
    // window not yet shown: the frame's top on the screen's top, centred, or
    // at the left edge where the screen is narrower.
    void placedByItsWholeFrame()
    {
        GameFixture game;
        FrmMain &m = game.main;
        const QRect screen = m.screen()->geometry();
        const QRect frame = m.frameGeometry();
        // A frame wider than the client shows that the window's decoration was counted in the
        // placement.
        QVERIFY(frame.width() > m.client->width());
        QCOMPARE(frame.top(), screen.top());
        // Centring is clamped at zero. A 1920-pixel screen and a 1040-pixel frame give (1920 −
        // 1040) / 2 = 440. A 1000-pixel frame on an 800-pixel screen gives −100, clamped to 0, so
        // the frame starts at the left edge.
        const int left = std::max(0, (screen.width() - frame.width()) / 2);
        QCOMPARE(frame.left(), screen.left() + left);
        // Only a frame no wider than the screen can lie wholly on it.
        if (frame.width() <= screen.width())
            QVERIFY(screen.contains(frame));
    }

    // Each row names a control and gives its designed rectangle in twips, its font size in points
    // and whether it is bold.
    void designValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        // Row names equal object names, so a failing row points straight at the control.
        QTest::newRow("optWhich0") << "optWhich0" << QRect(1800, 780, 1905, 600) << 12.0 << true;
        QTest::newRow("optWhich1") << "optWhich1" << QRect(1785, 1650, 2265, 600) << 12.0 << true;
        QTest::newRow("cmdFra1ok") << "cmdFra1ok" << QRect(2115, 3480, 1140, 480) << 14.25 << false;
        QTest::newRow("Label3") << "Label3" << QRect(1665, 1800, 3645, 285) << 14.25 << true;
        QTest::newRow("txtKaisuu") << "txtKaisuu" << QRect(2400, 2820, 420, 390) << 14.25 << true;
        QTest::newRow("txtMatigai") << "txtMatigai" << QRect(4050, 2805, 420, 390) << 13.5 << true;
        QTest::newRow("lblLabels2") << "lblLabels2" << QRect(270, 3525, 1110, 255) << 11.25 << false;
        QTest::newRow("Text1") << "Text1" << QRect(1485, 3480, 1770, 345) << 12.0 << true;
        QTest::newRow("cmdOK") << "cmdOK" << QRect(1815, 4320, 1095, 495) << 9.75 << true;
        QTest::newRow("cmdTiikihenkou") << "cmdTiikihenkou" << QRect(1785, 6555, 1170, 450) << 11.25 << false;
        QTest::newRow("lblAnswer") << "lblAnswer" << QRect(285, 375, 3420, 360) << 12.0 << true;
    }

    void designValues()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(double, points);
        QFETCH(bool, bold);
        GameFixture game;
        // Controls are found by objectName, so renaming one in the form breaks its row here. A
        // missing control fails the row at the QVERIFY instead of crashing on a null pointer.
        auto *control = game.main.findChild<QWidget *>(name);
        QVERIFY(control);
        // The whole designed rectangle goes through Twips::toPx, so position and size are both
        // checked in pixels.
        QCOMPARE(control->geometry(), Twips::toPx(twips));
        // Sizes such as 14.25 and 9.75 points are fractional. QCOMPARE on doubles compares them
        // fuzzily rather than bit for bit.
        QCOMPARE(control->font().pointSizeF(), points);
        QCOMPARE(control->font().bold(), bold);
    }

    // Checks the exact caption, tooltip and colour of each control. The comparisons are exact
    // strings, so any change in width or spelling fails.
    void captionsColoursAndTips()
    {
        GameFixture game;
        FrmMain &m = game.main;
        QCOMPARE(m.optWhich(0)->text(), QStringLiteral("順次モード"));
        QCOMPARE(m.optWhich(1)->text(), QStringLiteral("ランダムモード"));
        QCOMPARE(m.cmdFra1ok->toolTip(), QStringLiteral("enterでも可"));
        // The two OK tooltips differ: one uses half-width kana. Both spellings must be kept as
        // they are.
        QCOMPARE(m.cmdOK->toolTip(), QStringLiteral("enterｷｰでも可"));
        QCOMPARE(m.imgRetry->toolTip(), QStringLiteral("今の設定で再挑戦します"));
        QCOMPARE(m.imgRetry2->toolTip(), QStringLiteral("ミスしたとこだけ再挑戦します"));
        QCOMPARE(m.Label2->text(), QStringLiteral("あと"));
        QCOMPARE(m.lblMatigai->text(), QStringLiteral("間違い"));
        QCOMPARE(m.lblLabels(2)->text(), QStringLiteral("市町村名"));
        QCOMPARE(m.cmdTiikihenkou->text(), QStringLiteral("問題変更"));
        QCOMPARE(backColor(m.Frame2), QColor(0, 255, 255));
        // A radio button's caption colour lives in the WindowText role. A line edit's typed text
        // uses the Text role.
        QCOMPARE(m.optWhich(0)->palette().color(QPalette::WindowText), QColor(64, 64, 64));
        QCOMPARE(m.txtKaisuu->palette().color(QPalette::Text), QColor(0, 0, 192));
        QCOMPARE(m.txtMatigai->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(m.Text1->palette().color(QPalette::Text), QColor(0, 0, 255));
        // Both retry images must have loaded at their full 77 × 32 size. An empty pixmap would
        // have size zero.
        QCOMPARE(m.imgRetry->pixmap().size(), QSize(77, 32));
        QCOMPARE(m.imgRetry2->pixmap().size(), QSize(77, 32));
    }

    // Each row gives an action's object name, its caption and its shortcut. An empty QKeySequence
    // means the item must have no shortcut at all.
    void menus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("mnuSeiseki") << "mnuSeiseki" << "成績表示" << QKeySequence(Qt::Key_F1);
        QTest::newRow("mnuQuit") << "mnuQuit" << "終了" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("mnuHenkou") << "mnuHenkou" << "問題変更" << QKeySequence(Qt::Key_F2);
        QTest::newRow("mnuRetry") << "mnuRetry" << "リトライ" << QKeySequence(Qt::Key_F3);
        QTest::newRow("mnuRetryOnly") << "mnuRetryOnly" << "ミスしたとこだけリトライ" << QKeySequence(Qt::Key_F4);
        QTest::newRow("mnuFirst") << "mnuFirst" << "高速" << QKeySequence();
        QTest::newRow("mnuMiddle") << "mnuMiddle" << "中速" << QKeySequence();
        QTest::newRow("mnuSlow") << "mnuSlow" << "低速" << QKeySequence();
        QTest::newRow("mnuScale100") << "mnuScale100" << "100%" << QKeySequence();
        QTest::newRow("mnuScale125") << "mnuScale125" << "125%" << QKeySequence();
        QTest::newRow("mnuScale150") << "mnuScale150" << "150%" << QKeySequence();
        QTest::newRow("mnuScale200") << "mnuScale200" << "200%" << QKeySequence();
        QTest::newRow("mnuHowTo") << "mnuHowTo"
                                  << "遊び方" << QKeySequence();
        QTest::newRow("mnuVer") << "mnuVer" << "バージョン情報" << QKeySequence(Qt::CTRL | Qt::Key_V);
    }

    void menus()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        GameFixture game;
        // Actions are looked up by objectName among the window's children, so a menu item that is
        // not parented to the window fails here.
        auto *action = game.main.findChild<QAction *>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), shortcut);
    }

    void menuTitles()
    {
        GameFixture game;
        QStringList titles;
        // The top-level menus are compared in this order, so reordering them in the menu bar fails
        // the test.
        for (QMenu *menu : {game.main.mnuFile, game.main.mnuMode, game.main.mnuSettei, game.main.mnuhelpp})
            titles << menu->title();
        QCOMPARE(titles, QStringList({"ファイル", "モード選択", "設定", "ヘルプ"}));
        QCOMPARE(game.main.mnuOption->title(), QStringLiteral("ジェット機"));
        QCOMPARE(game.main.mnuScale->title(), QStringLiteral("表示倍率"));
        // The zoom menu must hang inside the settings menu. This is checked through its
        // menuAction, because a submenu appears among the parent's actions only by that action.
        QVERIFY(game.main.mnuSettei->actions().contains(game.main.mnuScale->menuAction()));
    }

    // The zoom is remembered for the next start, which is when Qt takes it;
    // the player is told so whenever the choice differs from this run's.
    void zoomRememberedForTheNextStart()
    {
        GameFixture game;
        FrmMain &m = game.main;
        // A fresh QSettings is opened on every call, so each check reads what the program last
        // wrote rather than a value held by a long-lived object.
        const auto stored = [] {
            return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora"))
                .value(QStringLiteral("Startup/scale"));
        };
        // Collects the percent stored in each ticked entry of the exclusive group. Exactly one
        // value proves that a single entry is ticked.
        const auto ticked = [&m] {
            QList<int> percents;
            for (QAction *entry : m.scaleChoices->actions())
                if (entry->isChecked())
                    percents << entry->data().toInt();
            return percents;
        };
        QCOMPARE(ticked(), QList<int>{100});
        // Nothing is stored before the first choice. The tick on 100 therefore comes from the
        // default, not from the store.
        QVERIFY(!stored().isValid());
        const QString later = QStringLiteral("表示倍率は次回の起動時から変わります。");

        m.scaleChoice(150)->trigger();
        // The value is compared through toString, so a stored integer or a stored text "150" both
        // pass.
        QCOMPARE(stored().toString(), QStringLiteral("150"));
        QCOMPARE(ticked(), QList<int>{150});
        QCOMPARE(game.messages(), QStringList{later});
        QCOMPARE(game.fake.messages.shown.last().icon, MsgIcon::Information);
        QCOMPARE(game.fake.messages.shown.last().title, QStringLiteral("Zunkera"));

        // Back to the zoom of this run: nothing changes at the next start.
        game.fake.messages.clear();
        // Choosing the zoom this run started with still writes the store but shows no message.
        m.scaleChoice(100)->trigger();
        QCOMPARE(stored().toString(), QStringLiteral("100"));
        QCOMPARE(ticked(), QList<int>{100});
        QCOMPARE(game.messages(), QStringList());

        // A run started at 200 % is told about 100 %, not about 200 %.
        game.program.app.ScaleAtStart = 200;
        m.scaleChoice(200)->trigger();
        QCOMPARE(game.messages(), QStringList());
        m.scaleChoice(100)->trigger();
        QCOMPARE(game.messages(), QStringList{later});
        game.program.app.ScaleAtStart = 100;

        // A store that cannot be written: the failure is shown, the tick stays
        // on what is remembered.
        game.fake.messages.clear();
        const QString file =
            QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora")).fileName();
        // A directory at the store's name plus ".lock" keeps the store from being written. mkpath
        // must succeed, or the step would test nothing.
        QVERIFY(QDir().mkpath(file + QStringLiteral(".lock")));
        m.scaleChoice(125)->trigger();
        QCOMPARE(game.messages(),
                 QStringList{
                     QStringLiteral("設定ファイル '%1' はロックされているため、保存できません。").arg(file)});
        // After the failed write the tick goes back to 100, the value still in the store, not to
        // the refused 125.
        QCOMPARE(ticked(), QList<int>{100});
        QCOMPARE(stored().toString(), QStringLiteral("100"));
        // rmdir removes the blocker so later steps and tests can write again. It also asserts that
        // the directory is still empty.
        QVERIFY(QDir().rmdir(file + QStringLiteral(".lock")));

        // During a game too: the jet flies on and the answer box keeps the focus.
        game.start(0);
        // The jet timer must already run, so the unchanged state after the zoom choice means
        // something.
        QVERIFY(m.Timer1->isActive());
        m.scaleChoice(150)->trigger();
        QCOMPARE(ticked(), QList<int>{150});
        QVERIFY(m.Timer1->isActive());
        QCOMPARE(m.focusWidget(), m.Text1);
    }

    // The six players are opened in this fixed order at load. Selecting the option during load
    // adds no play command.
    void loadOpensTheSixPlayersInOrder()
    {
        GameFixture game;
        // The option selected at load sounds nothing: the players open later.
        QCOMPARE(game.sounds(), QStringList({"MMC Open", "MMCerai Open", "MMCstart Open", "MMCbad Open",
                                             "MMCputi Open", "MMCshut Open"}));
    }

    // Each row names a file to spoil and the sound commands expected before the load stops. A
    // missing "bad.wav" lets the first three players open. A corrupt dialog sound lets four open.
    // A bad database stops the load before any sound.
    void badFilesAtLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("database") << "kestoradaze.mdb" << QStringList();
        QTest::newRow("first sound") << "good2.WAV" << QStringList();
        QTest::newRow("fourth sound") << "bad.wav"
                                      << QStringList({"MMC Open", "MMCerai Open", "MMCstart Open"});
        QTest::newRow("corrupt sound") << "!dialog.WAV"
                                       << QStringList({"MMC Open", "MMCerai Open", "MMCstart Open",
                                                       "MMCbad Open"});
        QTest::newRow("corrupt database") << "!kestoradaze.mdb" << QStringList();
    }

    // A missing or broken file stops the load handler with one message naming it; the
    // program stays up with its start panel not ready (QuizIdle False).
    void badFilesAtLoad()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, opened);
        FakeServices fake;
        TestFolder folder;
        // A leading "!" names a file that is there but holds garbage.
        const bool corrupt = file.startsWith(QLatin1Char('!'));
        if (corrupt)
            file.remove(0, 1);
        if (corrupt)
            folder.write(file, QByteArray("not what it claims to be\n").repeated(40));
        else
            folder.remove(file);
        // Program is built directly instead of through GameFixture, so Form_Load runs against the
        // damaged folder. The splash is loaded first, as in a normal start.
        Program program(fake.services);
        program.app.AppFolder = folder.path();
        program.frmSplash();
        FrmMain &main = program.frmMain();
        main.Form_Load();
        // Exactly one message is shown. A second complaint, or none, fails.
        QCOMPARE(fake.messages.shown.size(), 1);
        QVERIFY2(fake.messages.shown[0].text.contains(folder.file(file)), qPrintable(fake.messages.shown[0].text));
        QCOMPARE(fake.messages.shown[0].title, QStringLiteral("Zunkera"));
        QCOMPARE(fake.messages.shown[0].buttons, MsgButtons::Ok);
        QVERIFY(!program.app.QuizIdle);
        // The splash is still loaded, which shows the handler stopped before dismissing it.
        QVERIFY(program.isFrmSplashLoaded());
        QCOMPARE(fake.sound.commands, opened);
        // A corrupt file is left in place, and a missing one is not recreated.
        QCOMPARE(QFile::exists(folder.file(file)), corrupt);
    }

    // Rows: the window's close box, or the quit menu item.
    void closingAsksFirst_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("close box") << false;
        QTest::newRow("終了") << true;
    }

    void closingAsksFirst()
    {
        QFETCH(bool, byMenu);
        GameFixture game;
        // Opens the About window too. The final loadedWindows check then shows that closing
        // unloads every other window.
        game.program.frmAbout();
        game.start(0);
        QVERIFY(game.main.Timer2->isActive());
        const auto close = [&] {
            if (byMenu)
                game.main.mnuQuit->trigger();
            else
                game.main.close();
        };
        // First the player answers No. The window stays, the jet timer runs on, and the process is
        // not ended.
        game.fake.messages.yesNoAnswer = MsgAnswer::No;
        close();
        const FakeMessageBoxes::Shown &asked = game.fake.messages.shown.last();
        QCOMPARE(asked.text, QStringLiteral("終了しますか?"));
        QCOMPARE(asked.icon, MsgIcon::Question);
        QCOMPARE(asked.buttons, MsgButtons::YesNo);
        QCOMPARE(asked.title, QStringLiteral("Zunkera"));
        QVERIFY(game.main.isVisible());
        QVERIFY(game.main.Timer2->isActive());
        QCOMPARE(game.fake.process.ends, 0);

        game.fake.messages.yesNoAnswer = MsgAnswer::Yes;
        // Clears the sound log so only the commands issued by the confirmed close are compared.
        game.fake.sound.commands.clear();
        close();
        QVERIFY(!game.main.Timer1->isActive() && !game.main.Timer2->isActive());
        // The close commands come in this order and with this exact spelling. Some are written
        // "close" and one "Close", and the comparison is case-sensitive.
        QCOMPARE(game.sounds(), QStringList({"MMCbad Close", "MMC close", "MMCerai close", "MMCstart close"}));
        // The sprites and lists are released before the process ends.
        QVERIFY(game.main.vars.CurrentPlane.isNothing() && game.main.vars.CurrentMarker.isNothing());
        QVERIFY(!game.program.app.TownTable && !game.program.app.MissList && !game.program.app.RetryList);
        QCOMPARE(game.program.loadedWindows(), QList<QWidget *>({&game.main}));
        // The process is ended exactly once, whether by menu or by close box.
        QCOMPARE(game.fake.process.ends, 1);
    }

    void enterPressesTheDefaultButton()
    {
        GameFixture game;
        // Return on the focused radio button goes to the default cmdFra1ok, which starts the game.
        // The default button then moves to cmdOK, and the focus moves to the answer box.
        QTest::keyClick(game.main.optWhich(0), Qt::Key_Return);
        QVERIFY(game.main.Frame2->isVisible());
        QCOMPARE(game.main.defaultButton(), game.main.cmdOK);
        QCOMPARE(game.main.focusWidget(), game.main.Text1);
        const QString first = game.expected();
        // A right answer moves QuestionIndex from 0 to 1.
        game.answer(first);
        QCOMPARE(game.main.vars.QuestionIndex, 1);
        // A focused command button takes Enter itself.
        game.main.cmdTiikihenkou->setFocus();
        // A command button that has the focus handles Return itself, ahead of the default button.
        // cmdTiikihenkou goes back to the start panel, and cmdFra1ok becomes the default again.
        QTest::keyClick(game.main.cmdTiikihenkou, Qt::Key_Return);
        QVERIFY(game.main.Frame1->isVisible());
        QCOMPARE(game.main.defaultButton(), game.main.cmdFra1ok);
    }

    // The Enter that confirms an input method's conversion only commits text.
    void inputMethodCommitDoesNotAnswer()
    {
        GameFixture game;
        game.start(0);
        // A preedit event shows the conversion without committing anything.
        QInputMethodEvent preedit(QStringLiteral("ふくしまし"), {});
        QApplication::sendEvent(game.main.Text1, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("福島市"));
        QApplication::sendEvent(game.main.Text1, &commit);
        QCOMPARE(game.main.Text1->text(), QStringLiteral("福島市"));
        // Committing the conversion fills the box but does not answer. QuestionIndex stays at 0
        // until a real Return key press.
        QCOMPARE(game.main.vars.QuestionIndex, 0);
        QTest::keyClick(game.main.Text1, Qt::Key_Return);
        QCOMPARE(game.main.vars.QuestionIndex, 1);
        // The committed text is judged as the answer, so the first question counts as right.
        QCOMPARE(game.program.app.MissCount, 0);
    }

    // What an input method sends the answer box around a click on OK while a
    // conversion is still shown: nothing (it keeps the conversion), or a commit
    // at the press that takes the focus; and some input methods commit the same
    // text once more, late: before the release or after the handler refocused
    // the emptied box. Each row: events before the click, events after it.
    void clickDuringAConversion_data()
    {
        // retry selects the retry-only game, whose OK button is cmdreTryOk.
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // "?x" is a conversion x shown, "!x" a commit of x.
        const QStringList shown{QStringLiteral("?福島市")};
        // A conversion shown and then committed before the click.
        const QStringList committed{QStringLiteral("?福島市"), QStringLiteral("!福島市")};
        const QStringList repeat{QStringLiteral("!福島市")};
        for (const bool retry : {false, true}) {
            const char *game = retry ? "retry: " : "normal: ";
            // For example, this row sends only the shown conversion before the click and one late
            // commit after it. The handler must take the shown text as the answer and ignore the
            // late commit.
            QTest::addRow("%skept at the click, repeated after", game) << retry << shown << repeat;
            QTest::addRow("%scommitted at the press, repeated after", game) << retry << committed << repeat;
            QTest::addRow("%scommitted at the press, repeated before the release", game)
                << retry << committed + repeat << QStringList();
            // Two late commits, one before the release and one after, must both be dropped.
            QTest::addRow("%srepeated twice", game) << retry << committed + repeat << repeat;
        }
    }

    void clickDuringAConversion()
    {
        QFETCH(bool, retry);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        // Turns "?x" into an event showing x with no commit, and "!x" into an event with an empty
        // preedit that commits x. Any other string would send an empty event.
        const auto send = [](QLineEdit *box, const QStringList &events) {
            for (const QString &e : events) {
                QInputMethodEvent event(e.startsWith('?') ? e.mid(1) : QString(), {});
                if (e.startsWith('!'))
                    event.setCommitString(e.mid(1));
                QApplication::sendEvent(box, &event);
            }
        };
        GameFixture game;
        game.start(0);
        // Plays a normal game missing questions 1 and 2, then starts a retry of those misses. The
        // retry starts again at the same first town.
        if (retry) {
            game.playNormal({1, 2});
            emit game.main.imgRetry2->clicked();
        }
        QPushButton *ok = retry ? game.main.cmdreTryOk : game.main.cmdOK;
        QCOMPARE(game.expected(), QStringLiteral("福島市"));
        game.main.Text1->setFocus();
        send(game.main.Text1, before);
        QTest::mouseClick(ok, Qt::LeftButton);
        send(game.main.Text1, after);

        // The answer counts as right, the box is empty, and the focus is back in it. A late commit
        // kept here would have left text in the box.
        QCOMPARE(game.program.app.MissCount, 0);
        QCOMPARE(game.main.Text1->text(), QString());
        QCOMPARE(game.main.focusWidget(), game.main.Text1);
        // The next answer, typed and confirmed by keyboard, is judged as typed.
        QCOMPARE(game.expected(), QStringLiteral("二本松市"));
        send(game.main.Text1, {QStringLiteral("?二本松市"), QStringLiteral("!二本松市")});
        QTest::keyClick(game.main.Text1, Qt::Key_Return);
        QCOMPARE(game.program.app.MissCount, 0);
        // Normal mode counts 59 questions down to 57 after two answers. The retry holds only two
        // questions, so it has ended.
        QCOMPARE(game.main.txtKaisuu->text(), retry ? QStringLiteral("終") : QStringLiteral("57"));
    }

    // Only a repeat with nothing typed in between is dropped: the same word
    // converted twice stays twice.
    void sameWordConvertedTwiceStays()
    {
        GameFixture game;
        game.start(0);
        QLineEdit *box = game.main.Text1;
        // Each round shows a conversion and then commits it. Two rounds make two real inputs, even
        // with the same text.
        for (int i = 0; i < 2; ++i) {
            QInputMethodEvent preedit(QStringLiteral("しし"), {});
            QApplication::sendEvent(box, &preedit);
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("市"));
            QApplication::sendEvent(box, &commit);
        }
        QCOMPARE(box->text(), QStringLiteral("市市"));
        // Backspace counts as typing in between, so the following direct commit of the same word
        // is kept.
        QTest::keyClick(box, Qt::Key_Backspace);
        QInputMethodEvent direct;
        direct.setCommitString(QStringLiteral("市"));
        QApplication::sendEvent(box, &direct);
        QCOMPARE(box->text(), QStringLiteral("市市"));
    }

    void timersNeverTakeTheFocus()
    {
        GameFixture game;
        // The fastest speed, 10 ms, lets the jet timer fire about thirty times during the 300 ms
        // wait.
        game.main.mnuFirst->trigger();
        game.start(0);
        QTest::qWait(300);
        QCOMPARE(game.main.focusWidget(), game.main.Text1);
    }

    void functionKeysReachTheMenus()
    {
        GameFixture game;
        // F3 pressed on the window reaches the retry item from the start panel and starts a game
        // at QuestionIndex 0.
        QTest::keyClick(&game.main, Qt::Key_F3);
        QVERIFY(game.main.Frame2->isVisible());
        QCOMPARE(game.main.vars.QuestionIndex, 0);
        QTest::keyClick(&game.main, Qt::Key_F2);
        QVERIFY(game.main.Frame1->isVisible());
        QTest::keyClick(&game.main, Qt::Key_F3);
        QVERIFY(game.main.Frame2->isVisible());
        // Ctrl+V in the answer box is the About item's, refused during a game.
        game.main.Text1->setFocus();
        // Ctrl+V, normally paste in a line edit, reaches the About item instead. Only the last
        // message is compared, because it is the refusal.
        QTest::keyClick(game.main.Text1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(game.messages().last(), QStringLiteral("トライ中は見れません！"));
    }

    // Each row names what the player does and the sound commands expected after that. "retry"
    // expects the start cue twice, and "right" and "wrong" first stop the bad-answer player.
    void cueCommands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("option") << "option" << QStringList({"MMCputi play", "MMCputi prev"});
        QTest::newRow("start") << "start" << QStringList({"MMCstart play", "MMCstart prev"});
        QTest::newRow("retry same") << "retry"
                                    << QStringList({"MMCstart play", "MMCstart prev", "MMCstart play",
                                                    "MMCstart prev"});
        QTest::newRow("right") << "right" << QStringList({"MMCbad prev", "MMC play", "MMC prev"});
        QTest::newRow("wrong") << "wrong" << QStringList({"MMCbad prev", "MMCbad play", "MMCbad prev"});
        QTest::newRow("change") << "change" << QStringList({"MMCshut play", "MMCshut prev"});
    }

    void cueCommands()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, commands);
        GameFixture game;
        // Actions other than the option and start ones need a running game first. Its sounds are
        // cleared before the action.
        if (action != QLatin1String("option") && action != QLatin1String("start"))
            game.start(0);
        game.fake.sound.commands.clear();
        if (action == QLatin1String("option"))
            QTest::mouseClick(game.main.optWhich(1), Qt::LeftButton);
        else if (action == QLatin1String("start"))
            game.start(0);
        else if (action == QLatin1String("retry"))
            game.main.mnuRetry->trigger();
        else if (action == QLatin1String("right"))
            game.answer(game.expected());
        else if (action == QLatin1String("wrong"))
            game.answer(QStringLiteral("x"));
        else if (action == QLatin1String("change"))
            game.main.mnuHenkou->trigger();
        // The start cue can come with the option cue, and both of its commands are dropped. The
        // comma operator keeps both removeAll calls under this single if.
        if (action == QLatin1String("start"))
            game.fake.sound.commands.removeAll(QStringLiteral("MMCputi play")),
                game.fake.sound.commands.removeAll(QStringLiteral("MMCputi prev"));
        QCOMPARE(game.sounds(), commands);
    }

    void speedMenu()
    {
        GameFixture game;
        const struct
        {
            QAction *entry;
            int interval;
        } speeds[] = {{game.main.mnuFirst, 10}, {game.main.mnuSlow, 80}, {game.main.mnuMiddle, 50}};
        for (const auto &speed : speeds) {
            speed.entry->trigger();
            QCOMPARE(game.main.Timer1->interval(), speed.interval);
            for (QAction *other : {game.main.mnuFirst, game.main.mnuMiddle, game.main.mnuSlow})
                QCOMPARE(other->isChecked(), other == speed.entry);
        }
    }
};

// QTEST_MAIN builds the application and runs every private slot, each _data slot before its test.
// The moc include is needed because the QObject class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
