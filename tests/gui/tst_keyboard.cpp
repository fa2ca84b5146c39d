// The main window from the keyboard alone: the menu bar by F10 and a lone
// Alt, the focus on the start panel, the prefecture menu during a game, the
// help window. Keys go through the window system's path, as a player's do.
#include "GameFixture.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QFocusFrame>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

namespace {

enum class Opener { F10, Alt };

void press(FrmMain &main, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(main.windowHandle(), key, modifiers);
}

void open(FrmMain &main, Opener opener)
{
    if (opener == Opener::F10) {
        press(main, Qt::Key_F10);
        return;
    }
    QTest::keyPress(main.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(main.windowHandle(), Qt::Key_Alt);
    QTRY_VERIFY(QApplication::activePopupWidget());
}

QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

  private slots:
    void menuBarOpensOnItsFirstMenu_data()
    {
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<bool>("inGame");
        QTest::newRow("F10, start panel") << Opener::F10 << false;
        QTest::newRow("F10, in a game") << Opener::F10 << true;
        QTest::newRow("Alt, start panel") << Opener::Alt << false;
        QTest::newRow("Alt, in a game") << Opener::Alt << true;
    }

    void menuBarOpensOnItsFirstMenu()
    {
        QFETCH(Opener, opener);
        QFETCH(bool, inGame);
        GameFixture game;
        if (inGame)
            game.start(0);
        open(game.main, opener);
        QCOMPARE(openMenu(), game.main.mnuFile);
        // The arrows walk the menu bar, each menu opening as under the mouse
        // (leftwards: rightwards a submenu's entry would open the submenu).
        for (QMenu *next : {game.main.mnuhelpp, game.main.mnuSettei, game.main.mnuLearn,
                            game.main.mnuPrefecture, game.main.mnuMode}) {
            press(game.main, Qt::Key_Left);
            QCOMPARE(openMenu(), next);
        }
        // Opening モード選択 has its effect: refused in a game, otherwise the start panel.
        if (inGame)
            QCOMPARE(game.messages(), QStringList{QStringLiteral("問題トライ中はモード変更はできません。")});
        else
            QVERIFY(game.messages().isEmpty());
        press(game.main, Qt::Key_Escape);
        press(game.main, Qt::Key_Escape);
        QVERIFY(!openMenu());
        // The game goes on where it was.
        QCOMPARE(game.main.Frame2->isVisible(), inGame);
    }

    void altWithAKeyIsAShortcut()
    {
        GameFixture game;
        game.start(0);
        QTest::keyPress(game.main.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(game.main.windowHandle(), Qt::Key_P, Qt::AltModifier);
        QCOMPARE(openMenu(), game.main.mnuPrefecture);
        press(game.main, Qt::Key_Escape);
        QTest::keyRelease(game.main.windowHandle(), Qt::Key_Alt);
        QVERIFY(!openMenu());

        // Alt held over a click is no lone Alt either.
        QTest::keyPress(game.main.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QTest::mouseClick(game.main.Text1, Qt::LeftButton, Qt::AltModifier);
        QTest::keyRelease(game.main.windowHandle(), Qt::Key_Alt);
        QVERIFY(!openMenu());
        QCOMPARE(game.main.focusWidget(), game.main.Text1);
    }

    void prefectureMenuGreyedDuringAGame()
    {
        GameFixture game;
        const auto regionsEnabled = [&] {
            QList<bool> enabled;
            for (QAction *region : game.main.mnuPrefecture->actions())
                enabled << region->isEnabled();
            return enabled;
        };
        const QList<bool> all(game.main.mnuPrefecture->actions().size(), true);
        const QList<bool> none(all.size(), false);
        const auto openByKeyboard = [&] {
            press(game.main, Qt::Key_P, Qt::AltModifier);
            QCOMPARE(openMenu(), game.main.mnuPrefecture);
        };

        openByKeyboard();
        QCOMPARE(regionsEnabled(), all);
        press(game.main, Qt::Key_Escape);

        game.start(0);
        game.answer(QStringLiteral("x"));
        openByKeyboard();
        QCOMPARE(regionsEnabled(), none);
        // Down and Enter reach no prefecture: nothing is refused, nothing changes.
        press(game.main, Qt::Key_Down);
        press(game.main, Qt::Key_Return);
        press(game.main, Qt::Key_Escape);
        QVERIFY(!openMenu());
        QCOMPARE(game.messages(), QStringList{QStringLiteral("このズアホ")});
        QVERIFY(game.program.app.Set.isSpecified());
        QVERIFY(game.main.Frame2->isVisible());

        // The game ends, its results close with 戻る: the menu is open again.
        game.playNormal();
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
        openByKeyboard();
        QCOMPARE(regionsEnabled(), all);
        press(game.main, Qt::Key_Escape);
    }

    void focusIsFramedOnTheStartPanel()
    {
        GameFixture game;
        auto *frame = game.main.findChild<QFocusFrame *>();
        QVERIFY(frame);
        game.main.optWhich(0)->setFocus();
        const QList<QWidget *> panel = {game.main.optWhich(0), game.main.optWhich(1), game.main.cmdFra1ok};
        // Tab and the arrows walk the panel; the frame follows the focus
        // around each control.
        const struct
        {
            Qt::Key key;
            QWidget *focused;
        } steps[] = {{Qt::Key_Tab, game.main.cmdFra1ok},    {Qt::Key_Tab, game.main.optWhich(0)},
                     {Qt::Key_Down, game.main.optWhich(1)}, {Qt::Key_Tab, game.main.cmdFra1ok},
                     {Qt::Key_Tab, game.main.optWhich(1)},  {Qt::Key_Up, game.main.optWhich(0)}};
        for (const auto &step : steps) {
            QWidget *focused = game.main.focusWidget();
            QVERIFY(panel.contains(focused));
            QVERIFY(frame->isVisible());
            QCOMPARE(frame->widget(), focused);
            QVERIFY(frame->geometry().contains(focused->geometry()));
            QVERIFY(frame->geometry() != focused->geometry());
            press(game.main, step.key);
            QCOMPARE(game.main.focusWidget(), step.focused);
        }
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->widget(), game.main.optWhich(0));
        // Nothing is framed in a game: the answer box shows its own cursor.
        game.start(1);
        QCOMPARE(game.main.focusWidget(), game.main.Text1);
        QVERIFY(!frame->isVisible());
    }

    void helpWindowFromTheMenuByKeyboard_data()
    {
        QTest::addColumn<Opener>("opener");
        QTest::newRow("F10") << Opener::F10;
        QTest::newRow("Alt") << Opener::Alt;
    }

    void helpWindowFromTheMenuByKeyboard()
    {
        QFETCH(Opener, opener);
        GameFixture game;
        QVERIFY(!game.main.findChild<HelpWindow *>());
        open(game.main, opener);
        // From ファイル, Left wraps round to ヘルプ, on its first entry 遊び方.
        press(game.main, Qt::Key_Left);
        QCOMPARE(openMenu(), game.main.mnuhelpp);
        QCOMPARE(game.main.mnuhelpp->activeAction(), game.main.mnuHowTo);
        press(game.main, Qt::Key_Return);
        QVERIFY(!openMenu());

        auto *help = game.main.findChild<HelpWindow *>();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->windowTitle(), QStringLiteral("遊び方"));
        QVERIFY(help->isWindow());
        // What a pupil needs to play, in Japanese.
        const QString text = help->txtHelp->toPlainText();
        for (const char *part : {"Enter", "F1", "F2", "F3", "F4", "F5", "F10", "Esc", "Ctrl+Q", "ファイル",
                                 "モード選択", "都道府県", "設定", "ヘルプ", "印", "Wmiss.rtf"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        QVERIFY(text.contains(game.folder.path()));
        // The picture of a game, whole, beside the text.
        const QImage image =
            help->txtHelp->document()
                ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("qrc") + HelpWindow::Picture))
                .value<QImage>();
        QCOMPARE(image.size(), QSize(600, 325));
        QVERIFY(help->txtHelp->document()->size().width() > image.width());

        // Resizable, and Esc puts it away; it comes back as it was.
        const QSize size = help->size();
        help->resize(size + QSize(100, 100));
        QCOMPARE(help->size(), size + QSize(100, 100));
        QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        game.main.mnuHowTo->trigger();
        QVERIFY(help->isVisible());
        QCOMPARE(game.main.findChildren<HelpWindow *>().size(), 1);
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
