// The learning modes' map: a town is found under a point by its shape, as the
// game map draws it, insets and zooms included; zooming and panning keep each
// town under the point the map gives for it; a click is told from a drag;
// labels never overlap; fills, selection and flashes are painted at the
// screen's pixel ratio.
#include "AtlasIds.h"
#include "FakeScreens.h"
#include "atlas/Atlas.h"
#include "map/AtlasPicture.h"
#include "modules/learn/TownMap.h"

#include <QNativeGestureEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <cmath>

namespace {

const QString Folder = QStringLiteral(ZUNKERA_PROGRAM_DIR);

std::shared_ptr<const Atlas::Layout> laidOut(const QString &id)
{
    static QHash<QString, std::shared_ptr<const Atlas::Layout>> cache;
    if (!cache.contains(id)) {
        QString error;
        std::optional<Atlas::Layout> layout =
            Atlas::layout(Folder + QStringLiteral("/japan.atlas"), id, &error);
        if (!layout)
            qFatal("%s: %s", qPrintable(id), qPrintable(error));
        cache.insert(id, std::make_shared<const Atlas::Layout>(std::move(*layout)));
    }
    return cache.value(id);
}

int townNamed(const Atlas::Layout &layout, const QString &name)
{
    for (int i = 0; i < layout.towns.size(); ++i)
        if (layout.towns[i].name == name)
            return i;
    qFatal("no %s", qPrintable(name));
}

void show(TownMap &map, qreal ratio, const QSize &size = QSize(700, 560))
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio) {
            map.setScreen(screen);
            map.move(screen->geometry().topLeft());
        }
    map.resize(size);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    QCOMPARE(map.devicePixelRatioF(), ratio);
}

// Every town in view answers to its own centre.
QString townsOffTheirCentres(const TownMap &map)
{
    const Atlas::Layout &layout = *map.atlasLayout();
    QStringList wrong;
    for (int town = 0; town < layout.towns.size(); ++town) {
        const QPoint centre = map.townCentre(town);
        if (map.rect().contains(centre) && map.townAt(centre) != town)
            wrong << layout.towns[town].name;
    }
    return wrong.join(QLatin1Char(' '));
}

int visibleTowns(const TownMap &map)
{
    int count = 0;
    for (int town = 0; town < map.atlasLayout()->towns.size(); ++town)
        count += map.rect().contains(map.townCentre(town));
    return count;
}

QRgb pixelAt(const QImage &image, const QPoint &at)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(int(std::floor((at.x() + 0.5) * ratio)), int(std::floor((at.y() + 0.5) * ratio)));
}

} // namespace

class TestTownMap : public QObject
{
    Q_OBJECT

  private slots:
    void hitsWhatTheGameMapDraws_data();
    void hitsWhatTheGameMapDraws();
    void everyTownUnderItsCentre_data();
    void everyTownUnderItsCentre();
    void zoomAndPanKeepTownsUnderTheirCentres();
    void centresOnSmallTowns();
    void clickIsNotDrag();
    void labelsApartAndMoreWhenZoomed_data();
    void labelsApartAndMoreWhenZoomed();
    void paintsAtTheScreensRatio_data();
    void paintsAtTheScreensRatio();
};

void TestTownMap::hitsWhatTheGameMapDraws_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<double>("zoom");
    QTest::newRow("Tokyo, islands in insets") << "13" << 1.0;
    QTest::newRow("Tokyo, zoomed into the wards") << "13" << 6.0;
    QTest::newRow("Kagoshima, islands in insets") << "46" << 1.0;
    QTest::newRow("Nara, a zoom") << "29" << 1.0;
    QTest::newRow("Hokkaido centre, the largest set") << "01a" << 1.0;
}

// Against the game map's own picture of which town each pixel is, drawn
// finely: away from borders the map names the same town, or none over sea,
// neighbouring land and frames.
void TestTownMap::hitsWhatTheGameMapDraws()
{
    QFETCH(QString, id);
    QFETCH(double, zoom);
    const std::shared_ptr<const Atlas::Layout> layout = laidOut(id);
    constexpr int Fine = 4;
    const AtlasIds ids(drawAtlasIdMap(*layout, Fine));
    TownMap map;
    map.setAtlasLayout(layout);
    show(map, 1);
    if (zoom != 1)
        map.zoomBy(zoom, QPointF(map.townCentre(0)));
    QCOMPARE(townsOffTheirCentres(map), QString());

    int towns = 0, none = 0;
    for (int y = 2; y < map.height(); y += 5) {
        for (int x = 2; x < map.width(); x += 5) {
            const QPointF picture = map.toPicture(QPointF(x + 0.5, y + 0.5));
            const QPoint pixel(int(std::floor(picture.x() * Fine)), int(std::floor(picture.y() * Fine)));
            const int expected = ids.uniformAround(pixel, Fine);
            if (expected == AtlasIds::Mixed)
                continue;
            QVERIFY2(map.townAt(QPoint(x, y)) == expected, qPrintable(QStringLiteral("(%1, %2): %3 for %4")
                                                                          .arg(x)
                                                                          .arg(y)
                                                                          .arg(map.townAt(QPoint(x, y)))
                                                                          .arg(expected)));
            ++(expected == AtlasIds::None ? none : towns);
        }
    }
    QVERIFY(towns > 1000);
    QVERIFY(none > 100);
}

void TestTownMap::everyTownUnderItsCentre_data()
{
    QTest::addColumn<QString>("id");
    for (const Atlas::SetInfo &set : Atlas::sets())
        QTest::newRow(qPrintable(set.id + QLatin1Char(' ') + set.title)) << set.id;
}

// Where a player or an end-to-end test clicks to answer, at the size the map
// opens at: every town of every set can be clicked there.
void TestTownMap::everyTownUnderItsCentre()
{
    QFETCH(QString, id);
    QString error;
    std::optional<Atlas::Layout> layout = Atlas::layout(Folder + QStringLiteral("/japan.atlas"), id, &error);
    QVERIFY2(layout, qPrintable(error));
    TownMap map;
    map.setAtlasLayout(std::make_shared<const Atlas::Layout>(std::move(*layout)));
    show(map, 1, map.sizeHint());
    QCOMPARE(visibleTowns(map), int(map.atlasLayout()->towns.size()));
    QCOMPARE(townsOffTheirCentres(map), QString());
}

void TestTownMap::zoomAndPanKeepTownsUnderTheirCentres()
{
    const std::shared_ptr<const Atlas::Layout> layout = laidOut(QStringLiteral("13"));
    TownMap map;
    map.setAtlasLayout(layout);
    show(map, 1);
    const int town = townNamed(*layout, QStringLiteral("八王子市"));
    const double fitted = map.zoom();
    QCOMPARE(map.zoom(), map.fitZoom());

    // The wheel zooms about the pointer: the town under it stays.
    const QPoint under = map.townCentre(town);
    QWheelEvent wheel(QPointF(under), QPointF(map.mapToGlobal(under)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &wheel);
    QVERIFY(map.zoom() > fitted * 1.5);
    QCOMPARE(map.townAt(under), town);
    QCOMPARE(townsOffTheirCentres(map), QString());

    QTest::keyClick(&map, Qt::Key_Plus);
    QVERIFY(map.zoom() > fitted * 1.9);
    QCOMPARE(townsOffTheirCentres(map), QString());

    // An arrow moves the view, so the map the other way.
    QPoint before = map.townCentre(town);
    QTest::keyClick(&map, Qt::Key_Right);
    QVERIFY(std::abs(map.townCentre(town).x() - (before.x() - map.width() / 8)) <= 1);
    QCOMPARE(map.townCentre(town).y(), before.y());
    QTest::keyClick(&map, Qt::Key_Down);
    QVERIFY(std::abs(map.townCentre(town).y() - (before.y() - map.height() / 8)) <= 1);
    QCOMPARE(townsOffTheirCentres(map), QString());

    // Dragging carries the map with the pointer.
    before = map.townCentre(town);
    QTest::mousePress(&map, Qt::LeftButton, Qt::NoModifier, before);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(&map, before + QPoint(8 * step, 5 * step));
    QTest::mouseRelease(&map, Qt::LeftButton, Qt::NoModifier, before + QPoint(40, 25));
    QCOMPARE(map.townCentre(town), before + QPoint(40, 25));
    QCOMPARE(map.townAt(before + QPoint(40, 25)), town);

    QTest::keyClick(&map, Qt::Key_Minus);
    QCOMPARE(townsOffTheirCentres(map), QString());

    // A touchpad's pinch zooms about the fingers.
    const double unpinched = map.zoom();
    const QPoint fingers = map.townCentre(town);
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              QPointF(fingers), QPointF(fingers), QPointF(map.mapToGlobal(fingers)), 0.5,
                              QPointF(), 1);
    QApplication::sendEvent(&map, &pinch);
    QVERIFY(std::abs(map.zoom() / unpinched - 1.5) < 0.01);
    QCOMPARE(map.townAt(fingers), town);

    // Zoomed out to the least, the map cannot be pushed away.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&map, Qt::Key_Minus);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(&map, Qt::Key_Left);
    QVERIFY(visibleTowns(map) > 0);

    // The button brings the whole set back.
    map.findChild<QToolButton *>(QStringLiteral("fitAllButton"))->click();
    QCOMPARE(map.zoom(), fitted);
    QCOMPARE(visibleTowns(map), int(layout->towns.size()));
    QCOMPARE(townsOffTheirCentres(map), QString());
}

// Selecting a town in a list brings it into view, large enough to point at,
// wherever it lies: among the wards, on an island in an inset.
void TestTownMap::centresOnSmallTowns()
{
    const std::shared_ptr<const Atlas::Layout> layout = laidOut(QStringLiteral("13"));
    TownMap map;
    map.setAtlasLayout(layout);
    show(map, 1);
    map.zoomBy(3, QPointF(10, 10));
    const QPoint middle(map.width() / 2, map.height() / 2);
    for (const QString &name :
         {QStringLiteral("台東区"), QStringLiteral("青ヶ島村"), QStringLiteral("八王子市")}) {
        const int town = townNamed(*layout, name);
        map.centreOn(town);
        QVERIFY2((map.townCentre(town) - middle).manhattanLength() <= 2, qPrintable(name));
        QCOMPARE(map.townAt(map.townCentre(town)), town);
        // Its piece shown at least as a thumb's width.
        int across = 0;
        for (int x = middle.x() - 200; x < middle.x() + 200; ++x)
            across += map.townAt(QPoint(x, middle.y())) == town;
        QVERIFY2(across >= 20, qPrintable(name));
    }
}

void TestTownMap::clickIsNotDrag()
{
    const std::shared_ptr<const Atlas::Layout> layout = laidOut(QStringLiteral("07"));
    TownMap map;
    map.setAtlasLayout(layout);
    show(map, 1);
    QSignalSpy clicked(&map, &TownMap::townClicked);
    QSignalSpy hovered(&map, &TownMap::townHovered);
    const int town = townNamed(*layout, QStringLiteral("会津若松市"));
    const QPoint centre = map.townCentre(town);

    QTest::mouseMove(&map, centre);
    QCOMPARE(hovered.count(), 1);
    QCOMPARE(hovered.last().at(0).toInt(), town);
    QHelpEvent help(QEvent::ToolTip, centre, map.mapToGlobal(centre));
    QApplication::sendEvent(&map, &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("会津若松市（あいづわかまつし）"));

    // Not while the player is asked to find it.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    map.setNameTips(false);
    QApplication::sendEvent(&map, &help);
    QVERIFY(!QToolTip::isVisible());
    map.setNameTips(true);

    QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.last().at(0).toInt(), town);

    // A drag that starts and ends on the town is no click.
    QTest::mousePress(&map, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(&map, centre + QPoint(30, 0));
    QTest::mouseMove(&map, centre);
    QTest::mouseRelease(&map, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(clicked.count(), 1);

    // Over the sea: nothing to click, and the hover ends.
    const QPoint sea(3, map.height() - 3);
    QCOMPARE(map.townAt(sea), -1);
    QTest::mouseMove(&map, sea);
    QCOMPARE(hovered.last().at(0).toInt(), -1);
    QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, sea);
    QCOMPARE(clicked.count(), 1);
}

void TestTownMap::labelsApartAndMoreWhenZoomed_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<TownMap::Labels>("labels");
    QTest::newRow("Hokkaido centre, names") << "01a" << TownMap::Labels::Names;
    QTest::newRow("Hokkaido centre, both") << "01a" << TownMap::Labels::Both;
    QTest::newRow("Tokyo, names") << "13" << TownMap::Labels::Names;
    QTest::newRow("Tokyo, readings") << "13" << TownMap::Labels::Readings;
    QTest::newRow("Osaka, both") << "27" << TownMap::Labels::Both;
}

// Labels as drawn: apart, an inside one on its own town, and more of them
// once the map is zoomed in.
void TestTownMap::labelsApartAndMoreWhenZoomed()
{
    QFETCH(QString, id);
    QFETCH(TownMap::Labels, labels);
    const std::shared_ptr<const Atlas::Layout> layout = laidOut(id);
    TownMap map;
    map.setAtlasLayout(layout);
    map.setLabels(labels);
    show(map, 1);
    const auto check = [&]() -> int {
        int shown = 0;
        for (int a = 0; a < layout->towns.size(); ++a) {
            const QRectF box = map.labelBox(a);
            if (box.isEmpty())
                continue;
            ++shown;
            for (int b = a + 1; b < layout->towns.size(); ++b)
                if (box.intersects(map.labelBox(b)))
                    return -1;
        }
        return shown;
    };
    const int fitted = check();
    QVERIFY(fitted > 0);
    QVERIFY(fitted >= layout->towns.size() / 3);
    map.zoomBy(4, QPointF(map.width() / 2.0, map.height() / 2.0));
    int zoomed = check();
    QVERIFY(zoomed >= 0);
    // Over the whole set, not only what is in view.
    QVERIFY2(zoomed > fitted || fitted == layout->towns.size(),
             qPrintable(QStringLiteral("%1 at the fit, %2 zoomed").arg(fitted).arg(zoomed)));
}

void TestTownMap::paintsAtTheScreensRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
}

void TestTownMap::paintsAtTheScreensRatio()
{
    QFETCH(qreal, ratio);
    const std::shared_ptr<const Atlas::Layout> layout = laidOut(QStringLiteral("13"));
    TownMap map;
    map.setAtlasLayout(layout);
    show(map, ratio);
    const int filled = townNamed(*layout, QStringLiteral("八王子市"));
    const int selected = townNamed(*layout, QStringLiteral("青梅市"));
    const int flashed = townNamed(*layout, QStringLiteral("町田市"));
    const int other = townNamed(*layout, QStringLiteral("檜原村"));
    map.setTownFill(filled, QColor(0, 160, 0));
    map.setSelectedTown(selected);
    map.flashTown(flashed, QStringLiteral("町田市"), 400);
    QCOMPARE(map.flashingTown(), flashed);

    QImage painted = map.grab().toImage();
    QCOMPARE(painted.devicePixelRatio(), ratio);
    QCOMPARE(painted.width(), int(map.width() * ratio));
    QCOMPARE(pixelAt(painted, map.townCentre(filled)), qRgb(0, 160, 0));
    const QColor palette = Atlas::palette().value(layout->fills[other]);
    QCOMPARE(pixelAt(painted, map.townCentre(other)), palette.rgb());
    // The flashed town shows its own colour beneath the name it is given.
    QVERIFY(pixelAt(painted, map.townCentre(flashed)) !=
            Atlas::palette().value(layout->fills[flashed]).rgb());
    // The selection outline: blue somewhere along the town's edge.
    const QPoint inside = map.townCentre(selected);
    int blue = 0;
    for (int x = inside.x(); x > inside.x() - 300 && x > 0; --x) {
        const QRgb p = pixelAt(painted, QPoint(x, inside.y()));
        blue += qBlue(p) > 200 && qRed(p) < 60;
    }
    QVERIFY(blue > 0);

    QTRY_COMPARE(map.flashingTown(), -1);
    painted = map.grab().toImage();
    QCOMPARE(pixelAt(painted, map.townCentre(flashed)), Atlas::palette().value(layout->fills[flashed]).rgb());
    map.clearTownFills();
    painted = map.grab().toImage();
    QCOMPARE(pixelAt(painted, map.townCentre(filled)), Atlas::palette().value(layout->fills[filled]).rgb());

    // On a map already drawn: a town found stays filled, labels come and go.
    map.setTownFill(other, QColor(0, 160, 0));
    painted = map.grab().toImage();
    QCOMPARE(pixelAt(painted, map.townCentre(other)), qRgb(0, 160, 0));
    const auto darkIn = [&](const QRectF &box) {
        const QImage image = map.grab().toImage();
        int dark = 0;
        for (int y = int(box.top()); y < box.bottom(); ++y)
            for (int x = int(box.left()); x < box.right(); ++x)
                dark += qGray(pixelAt(image, QPoint(x, y))) < 80;
        return dark;
    };
    map.setLabels(TownMap::Labels::Names);
    const QRectF label = map.labelBox(filled);
    QVERIFY(!label.isEmpty());
    QVERIFY(darkIn(label) > 10);
    map.setLabels(TownMap::Labels::None);
    QCOMPARE(darkIn(label), 0);

    // While zooming the view is drawn whole, after it in tiles: the same map.
    map.setLabels(TownMap::Labels::Both);
    map.zoomBy(2.3, QPointF(map.townCentre(filled)));
    const QImage zooming = map.grab().toImage();
    QTest::qWait(400);
    const QImage settled = map.grab().toImage();
    QCOMPARE(settled.size(), zooming.size());
    int differ = 0;
    for (int y = 0; y < settled.height(); ++y)
        for (int x = 0; x < settled.width(); ++x) {
            const QRgb a = zooming.pixel(x, y), b = settled.pixel(x, y);
            differ += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b)) >
                      24;
        }
    QVERIFY2(differ < settled.width() * settled.height() / 1000, qPrintable(QString::number(differ)));
}

int main(int argc, char *argv[])
{
    // A common desktop screen and one that shows every pixel twice, as at 200 %.
    return runOnFakeScreens<TestTownMap>("record/two-screens.json", argc, argv);
}

#include "tst_townmap.moc"
