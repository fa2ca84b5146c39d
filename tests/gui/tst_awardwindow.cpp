/*
 * Unit-tests the award window FrmTassei against fake services, without a desktop. Fixture gives
 * each test a temporary folder, the fakes and a Program whose app fields the tests set. showAward
 * installs a callback on the fake modal service that, while the window is shown, records its
 * maximized state and label texts and then runs the given action in it. The tests cover the layout
 * in twips, showing the same instance again, keeping or reloading shou.jpg depending on how the
 * window was left, and reporting a missing or corrupt picture once through the fake message
 * service.
 */
#include "FakeServices.h"
#include "TestFolder.h"

#include "app/AppError.h"
#include "app/Program.h"
#include "ui/FrmTassei.h"
#include "ui/ImageControl.h"
#include "ui/Twips.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

struct Fixture
{
    TestFolder folder;
    FakeServices fake;
    // Built from fake.services, so fake must stay declared above program.
    Program program{fake.services};

    Fixture()
    {
        // The window loads shou.jpg from AppFolder, so pointing it at the temporary folder lets
        // tests replace or remove the picture.
        program.app.AppFolder = folder.path();
        program.app.UserName = QStringLiteral("山田太郎");
    }
    QString picturePath() const { return folder.file(QStringLiteral("shou.jpg")); }
    // Writes a yellow JPEG of the given size; a later pixmap of that size shows the picture was
    // loaded again.
    void replacePicture(const QSize &size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        folder.write(QStringLiteral("shou.jpg"), bytes);
    }
};

struct Seen
{
    bool maximized = false;
    QString label1, label2, label4;
};

// Shows the window as the results step does and lets the player act in it.
Seen showAward(Fixture &f, const std::function<void(FrmTassei &)> &act)
{
    Seen seen;
    // Runs inside showModal and writes into the local seen, which is captured by reference.
    f.fake.modal.onShow = [&](QDialog &window) {
        auto &award = static_cast<FrmTassei &>(window);
        seen = {award.windowState().testFlag(Qt::WindowMaximized), award.Label1->text(), award.Label2->text(),
                award.Label4->text()};
        act(award);
    };
    f.fake.services.modal.showModal(f.program.frmTassei());
    // Cleared because the callback refers to this call's locals, which are gone once the function
    // returns.
    f.fake.modal.onShow = nullptr;
    return seen;
}

void pressReturn(FrmTassei &window)
{
    // Command1 is the 戻る button.
    QTest::mouseClick(window.Command1, Qt::LeftButton);
}

void closeBox(FrmTassei &window)
{
    window.close();
}

void processDeferredDeletes()
{
    // Objects removed with deleteLater are destroyed only when DeferredDelete events are
    // processed, so this lets a QPointer show whether the window was deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestAwardWindow : public QObject
{
    Q_OBJECT

private slots:
    void design();
    void labelsLieOnThePicture();
    void everyShowingSetsTheTextsAndReturnMarksIdle();
    void returnKeepsTheLoadedPicture();
    void escapeDoesNotCloseIt();
    void closeBoxUnloadsAndTheNextShowingReloads();
    void badPictureIsReportedAndTheWindowStillWorks_data();
    void badPictureIsReportedAndTheWindowStillWorks();
};

void TestAwardWindow::design()
{
    Fixture f;
    FrmTassei &w = f.program.frmTassei();
    QCOMPARE(w.objectName(), QStringLiteral("frmTassei"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Zunkera"));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(255, 255, 255));
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(f.fake.messages.shown.isEmpty());
    // A native window made at start-up would lie below the main window shown
    // after it, where a window system without a manager leaves it.
    QVERIFY(!w.testAttribute(Qt::WA_WState_Created));

    struct Expected
    {
        QLabel *label;
        QRect twips;
        Qt::Alignment horizontal;
        QColor colour;
        double points;
        bool bold;
    };
    // Expected geometry in twips for each label, converted with Twips::toPx before comparing,
    // together with alignment, colour, font size and weight.
    const QList<Expected> labels = {
        {w.Label2, QRect(3960, 1335, 3735, 555), Qt::AlignRight, QColor(255, 0, 0), 27.75, false},
        {w.Label1, QRect(7200, 3765, 1740, 720), Qt::AlignHCenter, QColor(0, 0, 255), 15.75, true},
        {w.Label4, QRect(7575, 4920, 1200, 270), Qt::AlignHCenter, QColor(0, 0, 255), 11.25, false},
    };
    for (const Expected &e : labels) {
        QCOMPARE(e.label->geometry(), Twips::toPx(e.twips));
        QCOMPARE(e.label->alignment() & Qt::AlignHorizontal_Mask, e.horizontal);
        QCOMPARE(e.label->palette().color(QPalette::WindowText), e.colour);
        QCOMPARE(e.label->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(e.label->font().pointSizeF(), e.points);
        QCOMPARE(e.label->font().bold(), e.bold);
        QVERIFY(!e.label->autoFillBackground());
    }
    QCOMPARE(w.Label3->text(), QStringLiteral("に勝手に行って下さい。"));
    QCOMPARE(w.Label3->pos(), Twips::toPx(QRect(7755, 1575, 0, 0)).topLeft());
    QCOMPARE(w.Label3->font().pointSizeF(), 12.0);
    QCOMPARE(w.Label3->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QVERIFY(!w.Label3->autoFillBackground());

    QCOMPARE(w.Image2->geometry(), Twips::toPx(QRect(10185, 1470, 480, 480)));
    QCOMPARE(w.Image2->pixmap().size(), QSize(32, 32));
    // Only the position is in twips; the size is the picture's own 338 x 356 pixels.
    QCOMPARE(w.Image1->geometry(), QRect(Twips::toPx(4800), Twips::toPx(2535), 338, 356));
    QCOMPARE(w.Image1->pixmap().size(), QSize(338, 356));
    QCOMPARE(w.Command1->text(), QStringLiteral("戻る"));
    QCOMPARE(w.Command1->geometry(), Twips::toPx(QRect(8400, 8040, 1215, 495)));
}

void TestAwardWindow::labelsLieOnThePicture()
{
    Fixture f;
    FrmTassei &w = f.program.frmTassei();
    for (QLabel *label : {w.Label1, w.Label4}) {
        QVERIFY(w.Image1->geometry().contains(label->geometry()));
        // childAt at each label's centre must return the label, so the label lies above the
        // picture, not hidden under it.
        QCOMPARE(w.childAt(label->geometry().center()), label);
    }
}

void TestAwardWindow::everyShowingSetsTheTextsAndReturnMarksIdle()
{
    Fixture f;
    // Set false first so that true afterwards shows that pressing 戻る set it.
    f.program.app.QuizIdle = false;
    const Seen first = showAward(f, pressReturn);
    QVERIFY(first.maximized);
    QCOMPARE(first.label1, QStringLiteral("合格！"));
    QCOMPARE(first.label2, QStringLiteral("県内旅行"));
    QCOMPARE(first.label4, QStringLiteral("山田太郎"));
    QVERIFY(f.program.app.QuizIdle);
    QVERIFY(f.program.frmTassei().isHidden());

    // The same window again, even after the player restored its size.
    f.program.frmTassei().setWindowState(Qt::WindowNoState);
    f.program.app.UserName = QStringLiteral("花子");
    f.program.app.QuizIdle = false;
    const Seen second = showAward(f, pressReturn);
    QVERIFY(second.maximized);
    QCOMPARE(second.label1, QStringLiteral("合格！"));
    QCOMPARE(second.label2, QStringLiteral("県内旅行"));
    QCOMPARE(second.label4, QStringLiteral("花子"));
    QVERIFY(f.program.app.QuizIdle);
    // The fake records the object name of each modal showing, so two showings give two entries.
    QCOMPARE(f.fake.modal.shown, (QStringList{QStringLiteral("frmTassei"), QStringLiteral("frmTassei")}));
}

void TestAwardWindow::returnKeepsTheLoadedPicture()
{
    Fixture f;
    QPointer<FrmTassei> first = &f.program.frmTassei();
    showAward(f, pressReturn);
    // The picture is replaced after 戻る; the unchanged 338 x 356 pixmap shows the window kept what
    // it had loaded.
    f.replacePicture(QSize(40, 30));
    processDeferredDeletes();
    QVERIFY(first);
    QCOMPARE(&f.program.frmTassei(), first.data());
    QCOMPARE(first->Image1->pixmap().size(), QSize(338, 356));
}

// The window has no cancel button: Esc does nothing, the player leaves by 戻る
// or by the close box.
void TestAwardWindow::escapeDoesNotCloseIt()
{
    Fixture f;
    bool stillShown = false;
    showAward(f, [&](FrmTassei &window) {
        // Escape is sent while the window is shown; it must stay visible, and 戻る then ends the
        // showing.
        QTest::keyClick(&window, Qt::Key_Escape);
        stillShown = window.isVisible();
        pressReturn(window);
    });
    QVERIFY(stillShown);
    QVERIFY(f.program.app.QuizIdle);
}

void TestAwardWindow::closeBoxUnloadsAndTheNextShowingReloads()
{
    Fixture f;
    f.program.app.QuizIdle = false;
    QPointer<FrmTassei> first = &f.program.frmTassei();
    showAward(f, closeBox);
    // Leaving by the close box does not set QuizIdle, and the window is no longer loaded.
    QVERIFY(!f.program.app.QuizIdle);
    QVERIFY(!f.program.isFrmTasseiLoaded());
    processDeferredDeletes();
    // Once deferred deletes run, the first instance is gone.
    QVERIFY(first.isNull());

    f.replacePicture(QSize(40, 30));
    const Seen again = showAward(f, pressReturn);
    // The new instance reads the replaced 40 x 30 picture.
    QCOMPARE(f.program.frmTassei().Image1->pixmap().size(), QSize(40, 30));
    QCOMPARE(again.label1, QStringLiteral("合格！"));
    QCOMPARE(again.label4, QStringLiteral("山田太郎"));
    QVERIFY(f.program.app.QuizIdle);
}

void TestAwardWindow::badPictureIsReportedAndTheWindowStillWorks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("corrupt") << QStringLiteral("corrupt");
}

void TestAwardWindow::badPictureIsReportedAndTheWindowStillWorks()
{
    QFETCH(QString, kind);
    Fixture f;
    QString expected;
    if (kind == QLatin1String("missing")) {
        f.folder.remove(QStringLiteral("shou.jpg"));
        expected = Errors::fileNotFound(f.picturePath()).description();
    } else {
        // Bytes that are not a valid picture, so loading fails with invalidPicture rather than
        // fileNotFound.
        f.folder.write(QStringLiteral("shou.jpg"), QByteArray("\xFF\xD8\xFF\xE0 not really a picture", 27));
        expected = Errors::invalidPicture(f.picturePath()).description();
    }
    // The first access loads the window, and the picture error is reported there with the
    // program's title.
    f.program.frmTassei();
    QCOMPARE(f.fake.messages.texts(), QStringList{expected});
    QCOMPARE(f.fake.messages.shown.first().title, QStringLiteral("Zunkera"));
    QVERIFY(f.program.frmTassei().Image1->pixmap().isNull());

    f.program.app.QuizIdle = false;
    const Seen seen = showAward(f, pressReturn);
    QCOMPARE(seen.label1, QStringLiteral("合格！"));
    QCOMPARE(seen.label4, QStringLiteral("山田太郎"));
    QVERIFY(f.program.app.QuizIdle);
    // Showing the window afterwards reports nothing more: still one message in total.
    QCOMPARE(f.fake.messages.shown.size(), 1);
}

QTEST_MAIN(TestAwardWindow)
#include "tst_awardwindow.moc"
