// The whole program at 150 % on a 1920 x 1080 screen, as the player's
// remembered zoom starts it: every window on the screen, the pictures drawn
// from their double files.
#include "FakeScreens.h"
#include "GameFixture.h"
#include "app/DisplayScale.h"
#include "app/Modules.h"
#include "map/MapScene.h"
#include "ui/FrmMain.h"
#include "ui/FrmNigate.h"
#include "ui/ImageControl.h"
#include "ui/MapBox.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// How far apart two pictures of one size are: the mean difference of their
// colour and alpha channels.
double distance(const QImage &a, const QImage &b)
{
    // Both pictures are converted to premultiplied ARGB32, so images loaded in different formats
    // compare on the same terms.
    const QImage p = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage q = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // 1e9 lies far above the largest possible mean of 1020 (four channels of 255), so pictures of
    // different sizes always count as unlike.
    if (p.size() != q.size())
        return 1e9;
    qint64 sum = 0;
    for (int y = 0; y < p.height(); ++y) {
        const auto *r = reinterpret_cast<const QRgb *>(p.constScanLine(y));
        const auto *s = reinterpret_cast<const QRgb *>(q.constScanLine(y));
        for (int x = 0; x < p.width(); ++x)
            sum += qAbs(qRed(r[x]) - qRed(s[x])) + qAbs(qGreen(r[x]) - qGreen(s[x])) +
                   qAbs(qBlue(r[x]) - qBlue(s[x])) + qAbs(qAlpha(r[x]) - qAlpha(s[x]));
    }
    // The four channel differences are summed over all pixels and averaged: a 2 x 2 pair that
    // differs by 10 in one pixel's red gives 10 / 4 = 2.5.
    return double(sum) / (p.width() * p.height());
}

// A picture file brought to size as a good scaler would.
QImage scaledFile(const QString &file, const QSize &size)
{
    // Smooth scaling to the exact size, with the aspect ratio ignored, gives the reference that a
    // grabbed widget is measured against.
    return QImage(file).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool sameImage(const QImage &a, const QImage &b)
{
    // True only when the sizes match and every channel of every pixel is equal after the
    // conversion.
    return a.size() == b.size() && distance(a, b) == 0;
}

} // namespace

class TestZoom : public QObject
{
    Q_OBJECT

  public:
    explicit TestZoom(int started)
        : m_started(started)
    {
    }

  private slots:
    void initTestCase()
    {
        Modules::setFolder(QStringLiteral(ZUNKERA_PROGRAM_DIR "/modules"));
        // Every later check assumes that the 150 % saved in main came back as the start-up zoom.
        QCOMPARE(m_started, 150);
    }

    void screenAtTheZoom()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // At a ratio of 1.5 the logical geometry is 1920 / 1.5 = 1280 by 1080 / 1.5 = 720.
        QCOMPARE(screen->devicePixelRatio(), 1.5);
        // 1920 x 1080 device pixels.
        QCOMPARE(screen->geometry(), QRect(0, 0, 1280, 720));
    }

    void mainWindowWhollyOnTheScreen()
    {
        GameFixture game;
        FrmMain &m = game.main;
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QCOMPARE(m.devicePixelRatioF(), 1.5);
        // The design sizes stay; Qt draws them larger.
        QCOMPARE(m.client->size(), QSize(1028, 539));
        const QRect available = m.screen()->availableGeometry();
        QVERIFY2(available.contains(m.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(m.frameGeometry().x())
                                                                       .arg(m.frameGeometry().y())
                                                                       .arg(m.frameGeometry().width())
                                                                       .arg(m.frameGeometry().height())));
        // Starting a round can change the window's contents, so the frame is checked again
        // afterwards.
        game.start(0);
        QVERIFY(available.contains(m.frameGeometry()));
    }

    // This run's own zoom is not the desktop's: 150 % stays on offer beside
    // the smaller ones, 200 % would be 2,056 pixels wide.
    void zoomsOfferedAtTheZoomStarted()
    {
        GameFixture game;
        // GameFixture's constructor does not set ScaleAtStart, so the start-up zoom is put there
        // by hand before the menu is read.
        game.program.app.ScaleAtStart = m_started; // as start-up sets it
        QVERIFY(QTest::qWaitForWindowExposed(&game.main));
        // The entries are read while the menu is open, as the player would see them, and the menu
        // is hidden again before the comparison.
        game.main.mnuScale->popup(game.main.geometry().center());
        QList<int> enabled;
        for (QAction *entry : game.main.scaleChoices->actions())
            if (entry->isEnabled())
                enabled << entry->data().toInt();
        game.main.mnuScale->hide();
        QCOMPARE(enabled, (QList<int>{100, 125, 150}));
    }

    void picturesFromTheDoubleFiles_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("resource");
        // Each row pairs an ImageControl's object name with a resource path without a suffix; the
        // test appends @2x.png or .png.
        QTest::newRow("imgRetry") << "imgRetry"
                                  << ":/retry";
        QTest::newRow("imgRetry2") << "imgRetry2"
                                   << ":/retry-misses";
    }

    void picturesFromTheDoubleFiles()
    {
        QFETCH(QString, control);
        QFETCH(QString, resource);
        GameFixture game;
        game.start(0);
        auto *image = game.main.findChild<ImageControl *>(control);
        QVERIFY(image);
        image->show();
        QVERIFY(QTest::qWaitForWindowExposed(&game.main));
        // A ratio of 2 means the control holds the double file, which the next line checks pixel
        // for pixel.
        QCOMPARE(image->pixmap().devicePixelRatio(), 2.0);
        QVERIFY(sameImage(image->pixmap().toImage(), QImage(resource + QStringLiteral("@2x.png"))));
        // What the screen shows is the double drawing brought to 1.5, not the
        // picture itself brought up.
        const QImage shown = image->grab().toImage();
        // grab() renders at ratio 1.5, so the image is in device pixels. Both files are scaled to
        // this size, and the double file must come out nearer.
        QCOMPARE(shown.size(), QSize(116, 48));
        const double fromDouble =
            distance(shown, scaledFile(resource + QStringLiteral("@2x.png"), shown.size()));
        const double fromSingle =
            distance(shown, scaledFile(resource + QStringLiteral(".png"), shown.size()));
        QVERIFY2(fromDouble < fromSingle,
                 qPrintable(QStringLiteral("%1 %2").arg(fromDouble).arg(fromSingle)));
    }

    void jetsAndMapFromTheDoubleFiles()
    {
        GameFixture game;
        game.start(0);
        MapBox *map = game.main.PicAfurika;
        const struct
        {
            const Sprite *sprite;
            const char *file;
        } jets[] = {{&game.main.scene.imgPlane, ":/plane-right@2x.png"},
                    {&game.main.scene.imgPlaneL, ":/plane-left@2x.png"},
                    {&game.main.scene.imgFirePlane, ":/plane-right-burning@2x.png"},
                    {&game.main.scene.imgFPL, ":/plane-left-burning@2x.png"}};
        for (const auto &jet : jets) {
            const QPixmap picture = map->spritePicture(*jet.sprite);
            QCOMPARE(picture.devicePixelRatio(), 2.0);
            // 32 x 32 independent pixels at ratio 2 means the pixmap stores 64 x 64 pixels.
            QCOMPARE(picture.deviceIndependentSize(), QSizeF(32, 32));
            QVERIFY2(sameImage(picture.toImage(), QImage(QString::fromLatin1(jet.file))), jet.file);
        }
        // The specified prefecture's map from its double file.
        QCOMPARE(map->shownPicture().devicePixelRatio(), 2.0);
        // 1304 x 1304 stored pixels at ratio 2 make a 652 x 652 picture in layout units.
        QCOMPARE(map->shownPicture().size(), QSize(1304, 1304));
        QVERIFY(sameImage(map->shownPicture().toImage(),
                          QImage(game.folder.file(QStringLiteral("kestoraken@2x.jpg")))));
    }

    void recordWindowWhollyOnTheScreen()
    {
        GameFixture game;
        game.start(0);
        // Questions 3 and 9 are answered wrongly, so the round ends with misses.
        game.playNormal({3, 9});
        bool shown = false;
        const auto previous = game.fake.modal.onShow;
        // Only the record window is examined here; any other modal window goes to the handler that
        // was in place before.
        game.fake.modal.onShow = [&](QDialog &window) {
            auto *record = qobject_cast<FrmNigate *>(&window);
            if (!record) {
                previous(window);
                return;
            }
            shown = true;
            QVERIFY(QTest::qWaitForWindowExposed(record));
            QCOMPARE(record->devicePixelRatioF(), 1.5);
            const QRect available = record->screen()->availableGeometry();
            QVERIFY(available.contains(record->frameGeometry()));
            // As large as the screen allows.
            QVERIFY(record->frameGeometry().height() > available.height() * 3 / 4);
            // FakeModalWindows hides a window itself only when no handler is set, so this handler
            // closes the record.
            record->hide();
        };
        QTest::keyClick(&game.main, Qt::Key_F5);
        // Restored before the check below, which returns early on failure, and before shown and
        // previous go out of scope while game still lives.
        game.fake.modal.onShow = previous;
        QVERIFY(shown);
    }

  private:
    int m_started;
};

// Order matters: the platform choice is read when QApplication is constructed, so the fake screens
// and applyBeforeStart must come first.
int main(int argc, char *argv[])
{
    // A common desktop screen, 1920 x 1080, and a player who chose 150 %.
    useFakeScreens("record/desktop-1080.json");
    int started = 0;
    {
        QTemporaryDir settings;
        // User-scope native settings are redirected into the temporary folder, so saving 150 does
        // not touch the real user's settings; the folder goes at the end of the block, after the
        // value has been read back.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        DisplayScale::save(150);
        started = DisplayScale::applyBeforeStart();
    }
    QApplication app(argc, argv);
    // A fixed 96 dpi keeps font sizes independent of the dpi the fake screen reports.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestZoom test(started);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zoom.moc"
