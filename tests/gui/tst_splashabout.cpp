/*
 * Checks the splash and About windows as the program builds them: their size and place on the
 * primary screen, their fonts, label positions and colours, the About map cut at its box, and the
 * data credits. Most tests build a Program over FakeServices alone. Run adds a test folder,
 * Form_Load and the real modal wait, so mnuVer_Click blocks until the About window's Enter, Esc or
 * OK closes it. The modal test drives that wait with a zero-delay timer that acts inside it and a
 * five-second timer that ends it if nothing else does.
 */
#include "FakeServices.h"
#include "TestFolder.h"
#include "app/Program.h"
#include "ui/Fonts.h"
#include "ui/FrmAbout.h"
#include "ui/FrmMain.h"
#include "ui/FrmSplash.h"
#include "ui/MainMenus.h"
#include "ui/RealServices.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// The main window as start-up leaves it, over its own program folder, with
// the program's real modal wait so that the About window's buttons must end it.
struct Run
{
    // Members are initialised in declaration order: fake and realModal exist before services
    // refers to them, and services before program. Reordering them would hand Program references
    // to objects not yet built.
    TestFolder folder;
    FakeServices fake;
    // The modal wait is real here, while messages, sound, process and clock stay fakes.
    DialogModalWindows realModal;
    Services services{fake.messages, realModal, fake.sound, fake.process, fake.clock};
    Program program{services};
    FrmMain &main = program.frmMain();

    // AppFolder is set to the test folder before Form_Load, so start-up works in that folder.
    Run()
    {
        program.app.AppFolder = folder.path();
        main.Form_Load();
    }
};

// Compares every pixel exactly and stops at the first match; an empty image gives false.
bool hasColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

class TstSplashAbout : public QObject
{
    Q_OBJECT

  private slots:
    // Runs once before any test, so the family checks read fonts resolved through the installed
    // substitutes.
    void initTestCase() { Fonts::installFontSubstitutes(); }

    void placedCentredBelowTheTop_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("client");
        // top is in twips, 15 to a pixel here: 1200 gives 80 pixels for the splash, and 500 gives
        // qRound(33.3) = 33 for About.
        QTest::addColumn<int>("top"); // twips
        QTest::newRow("splash") << "frmSplash" << QSize(514, 245) << 1200;
        QTest::newRow("About") << "frmAbout" << QSize(483, 547) << 500;
    }

    void placedCentredBelowTheTop()
    {
        QFETCH(QString, window);
        QFETCH(QSize, client);
        QFETCH(int, top);
        FakeServices fake;
        Program program(fake.services);
        // The cast gives both branches of the conditional one type.
        QWidget *w = window == QLatin1String("frmSplash") ? static_cast<QWidget *>(&program.frmSplash())
                                                          : &program.frmAbout();
        QCOMPARE(w->objectName(), window);
        w->show();
        QCOMPARE(w->size(), client);
        // The top is compared in pixels at the frame. The centre may be off by one pixel either
        // way, since an odd width leaves half a pixel to round.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(w->frameGeometry().top(), qRound(top / 15.0));
        // Centred by its whole frame once the window system has framed it.
        QVERIFY2(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1,
                 qPrintable(QStringLiteral("left %1").arg(w->frameGeometry().left())));
    }

    void splashLooksAsDesigned()
    {
        FakeServices fake;
        Program program(fake.services);
        FrmSplash &splash = program.frmSplash();
        QVERIFY(splash.isWindow());
        QCOMPARE(splash.windowType(), Qt::SplashScreen);
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.windowTitle(), QString());

        QCOMPARE(splash.lblProductName->text(), QStringLiteral("Zunkera"));
        QCOMPARE(splash.lblProductName->pos(), QPoint(109, 77));
        // Each label is sized to its own sizeHint, so its text decides its size.
        QCOMPARE(splash.lblProductName->size(), splash.lblProductName->sizeHint());
        QCOMPARE(QFontInfo(splash.lblProductName->font()).family(), QStringLiteral("RocknRoll One"));
        QCOMPARE(splash.lblProductName->font().pointSizeF(), 24.0);
        QVERIFY(splash.lblProductName->font().bold());

        QCOMPARE(splash.lblVersion->text(), QStringLiteral("Ver.1"));
        QCOMPARE(splash.lblVersion->pos(), QPoint(417, 96));
        QCOMPARE(splash.lblVersion->size(), splash.lblVersion->sizeHint());
        QVERIFY(splash.lblVersion->alignment() & Qt::AlignRight);
        QCOMPARE(splash.lblVersion->font().pointSizeF(), 12.0);
        QVERIFY(!splash.lblVersion->font().bold());

        // Light cyan everywhere the labels do not write: they are transparent.
        const QColor cyan(128, 255, 255);
        // The background is checked at (2, 2), and each label's top-left pixel must also be cyan.
        // Somewhere inside, the name has navy (0, 0, 128) text and the version black.
        const QImage image = splash.grab().toImage();
        QCOMPARE(image.pixelColor(2, 2), cyan);
        const QImage name = image.copy(splash.lblProductName->geometry());
        QCOMPARE(name.pixelColor(0, 0), cyan);
        QVERIFY(hasColour(name, QColor(0, 0, 128)));
        const QImage version = image.copy(splash.lblVersion->geometry());
        QCOMPARE(version.pixelColor(0, 0), cyan);
        QVERIFY(hasColour(version, QColor(0, 0, 0)));
    }

    void aboutLooksAsDesigned()
    {
        FakeServices fake;
        Program program(fake.services);
        FrmAbout &about = program.frmAbout();
        QCOMPARE(about.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        QCOMPARE(about.windowType(), Qt::Dialog);
        // CustomizeWindowHint with none of these three hints gives a title bar without close,
        // minimise or maximise buttons.
        const Qt::WindowFlags buttons =
            Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        QVERIFY(about.windowFlags() & Qt::CustomizeWindowHint);
        QVERIFY(!(about.windowFlags() & buttons));
        QCOMPARE(about.font().pointSizeF(), 12.0);
        QVERIFY(about.font().bold());

        QCOMPARE(about.lblTitle->text(), QStringLiteral("Zunkera"));
        QCOMPARE(about.lblTitle->pos(), QPoint(139, 20));
        QCOMPARE(QFontInfo(about.lblTitle->font()).family(), QStringLiteral("RocknRoll One"));
        QCOMPARE(about.lblTitle->font().pointSizeF(), 18.0);
        QCOMPARE(about.Label1->text(), QStringLiteral("Ver.1"));
        QCOMPARE(about.Label1->pos(), QPoint(390, 27));
        QCOMPARE(about.Label1->size(), about.Label1->sizeHint());
        QCOMPARE(about.cmdOK->text(), QStringLiteral("OK"));
        // OK's geometry is fixed, and it is the default button, so the Enter row of the modal test
        // presses it.
        QCOMPARE(about.cmdOK->geometry(), QRect(204, 500, 87, 23));
        QCOMPARE(about.cmdOK->font().pointSizeF(), 9.0);
        QVERIFY(about.cmdOK->isDefault());
    }

    // The map keeps its own size from the box's top-left corner, cut at the
    // box's right and bottom edges; the data credit in its corner stays in view.
    void aboutMapIsCutNotScaled()
    {
        FakeServices fake;
        Program program(fake.services);
        FrmAbout &about = program.frmAbout();
        // Comparing with the source's top-left corner at the grabbed size rules out scaling: at
        // the box's 476 × 383, that drops 36 of 512 columns and one of 384 rows.
        QCOMPARE(about.Picture1->geometry(), QRect(3, 69, 476, 383));
        const QImage source = QImage(QStringLiteral(":/about-map.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(source.size(), QSize(512, 384));
        const QImage shown = about.Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, source.copy(QRect(QPoint(0, 0), shown.size())));
    }

    // Every other prefecture's data is credited in view, between the map and
    // the button, each credit on a line of its own and none cut off.
    void aboutCreditsTheData()
    {
        FakeServices fake;
        Program program(fake.services);
        FrmAbout &about = program.frmAbout();
        // Shown first so that isVisible and the laid-out geometry are real.
        about.show();
        const QLabel *credits = about.lblCredits;
        QVERIFY(credits->isVisible());
        // Exactly two lines, split on \n: the 国土数値情報 credit and the localgovjp CC0 1.0 credit.
        const QStringList lines = credits->text().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(
                     QStringLiteral("「国土数値情報（行政区域データ）」（国土交通省）を加工して作成")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral("localgovjp")) &&
                     lines[1].contains(QStringLiteral("CC0 1.0")),
                 qPrintable(lines[1]));

        // The box lies inside the window and clear of both map and button. Each line's advance
        // fits the width, and the height needed at that width fits the box's height.
        const QRect box = credits->geometry();
        QVERIFY(about.rect().contains(box));
        QVERIFY(!box.intersects(about.Picture1->geometry()));
        QVERIFY(!box.intersects(about.cmdOK->geometry()));
        const QFontMetrics metrics(credits->font());
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= box.width(), qPrintable(line));
        QVERIFY(credits->heightForWidth(box.width()) <= box.height());
    }

    void aboutRefusedDuringAGame()
    {
        Run run;
        // With Frame2 shown, mnuVer_Click refuses: one exclamation box with OK, and the About
        // window is never loaded.
        run.main.Frame2->show();
        mnuVer_Click(run.main);
        QCOMPARE(run.fake.messages.shown.size(), 1);
        const FakeMessageBoxes::Shown &box = run.fake.messages.shown[0];
        QCOMPARE(box.text, QStringLiteral("トライ中は見れません！"));
        QCOMPARE(box.title, QStringLiteral("Zunkera"));
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QVERIFY(!run.program.isFrmAboutLoaded());
    }

    void aboutOpensModallyAndKeepsItsState_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("OK") << "OK";
    }

    void aboutOpensModallyAndKeepsItsState()
    {
        QFETCH(QString, press);
        Run run;
        // QPointer empties itself if the window is deleted, so the checks below fail rather than
        // reach a freed window.
        QPointer<FrmAbout> opened;
        bool stuck = false;
        // mnuVer_Click blocks in the real modal wait, so both timers are set first. The zero-delay
        // one runs inside the wait and presses the chosen key or button on the active modal
        // window. The five-second one marks stuck and rejects any modal dialog still open.
        const auto openAndPress = [&] {
            // Cleared first so that the second call cannot pass on the first call's window.
            opened.clear();
            QTimer::singleShot(0, &run.main, [&] {
                opened = qobject_cast<FrmAbout *>(QApplication::activeModalWidget());
                if (!opened)
                    return;
                if (press == QLatin1String("Enter"))
                    QTest::keyClick(opened, Qt::Key_Return);
                else if (press == QLatin1String("Esc"))
                    QTest::keyClick(opened, Qt::Key_Escape);
                else
                    QTest::mouseClick(opened->cmdOK, Qt::LeftButton);
            });
            // Ends the wait should the button fail to.
            QTimer::singleShot(5000, &run.main, [&] {
                if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                    stuck = true;
                    modal->show();
                    modal->done(QDialog::Rejected);
                }
            });
            mnuVer_Click(run.main);
        };

        // After a first showing, the window is hidden, not deleted, still loaded, and no message
        // box appeared.
        openAndPress();
        QVERIFY(opened);
        QVERIFY(!stuck);
        QVERIFY(opened->isHidden());
        QVERIFY(run.program.isFrmAboutLoaded());
        QVERIFY(run.fake.messages.shown.isEmpty());

        // Shown again, it is the same window where the player left it.
        FrmAbout *first = opened;
        // Moved by (40, 30) while hidden and then opened again: the same object comes back at that
        // place with its title.
        const QPoint moved = first->pos() + QPoint(40, 30);
        first->move(moved);
        openAndPress();
        QCOMPARE(opened.data(), first);
        QVERIFY(!stuck);
        QCOMPARE(first->pos(), moved);
        QCOMPARE(first->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        QVERIFY(first->isHidden());
    }
};

QTEST_MAIN(TstSplashAbout)
#include "tst_splashabout.moc"
