// The learner's record's map at every size it can be given, on an ordinary
// screen and on one at twice the pixels: each circle's centre lies on its own
// municipality in the picture as painted, the picture shows the land the game
// map shows, and the legend lies on no circle.
#include "AtlasIds.h"
#include "FakeScreens.h"
#include "atlas/Atlas.h"
#include "map/AtlasPicture.h"
#include "ui/NigateMap.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

#include <cmath>

namespace {

const QString Folder = QStringLiteral(ZUNKERA_PROGRAM_DIR);
const QString SpecifiedSet = QStringLiteral("specified");

std::shared_ptr<const Atlas::Layout> laidOut(const QString &id)
{
    QString error;
    std::optional<Atlas::Layout> layout = Atlas::layout(Folder + QStringLiteral("/japan.atlas"), id, &error);
    if (!layout)
        qFatal("%s: %s", qPrintable(id), qPrintable(error));
    return std::make_shared<const Atlas::Layout>(std::move(*layout));
}

// A record in which every municipality was missed, the first most often: every
// circle drawn, the legend at its tallest.
QList<Record::TownMisses> everyTownMissed(int count)
{
    QList<Record::TownMisses> towns;
    for (int id = 1; id <= count; ++id)
        towns.append({id, QStringLiteral("town %1").arg(id), id == 1 ? 9 : 1 + id % 4, {}, {}, {}, {}});
    return towns;
}

// From the smallest the window lets the map be to the largest a 1920 x 1080
// screen gives it, as tall as the window makes it for its width, and shapes
// wider and taller than the map.
QList<QSize> sizesOf(const NigateMap &map)
{
    QList<QSize> sizes = {map.minimumSizeHint(), map.sizeHint(), QSize(700, 800), QSize(1000, 600)};
    for (int width : {360, 420, 460, 652, 900, 1200})
        sizes << QSize(width, map.heightForWidth(width));
    return sizes;
}

QPoint devicePixel(const QImage &painted, const QPointF &at)
{
    const qreal ratio = painted.devicePixelRatio();
    return QPoint(int(std::floor(at.x() * ratio)), int(std::floor(at.y() * ratio)));
}

QString where(const NigateMap &map, const QString &what)
{
    return QStringLiteral("%1 at %2x%3, ratio %4")
        .arg(what)
        .arg(map.width())
        .arg(map.height())
        .arg(map.devicePixelRatioF());
}

} // namespace

class TestRecordMap : public QObject
{
    Q_OBJECT

  private slots:
    void circlesOnTheirOwnTowns_data();
    void circlesOnTheirOwnTowns();
    void specifiedPictureWhole_data();
    void specifiedPictureWhole();
    void legendOnNoCircle_data();
    void legendOnNoCircle();

  private:
    void addScreens();
    // The map as a top-level window on the screen of that ratio.
    void place(NigateMap &map, qreal ratio);
};

void TestRecordMap::addScreens()
{
    QTest::addColumn<qreal>("ratio");
}

void TestRecordMap::place(NigateMap &map, qreal ratio)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->devicePixelRatio() == ratio) {
            map.setScreen(screen);
            map.move(screen->geometry().topLeft());
        }
    }
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    QCOMPARE(map.devicePixelRatioF(), ratio);
}

void TestRecordMap::circlesOnTheirOwnTowns_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<qreal>("ratio");
    for (qreal ratio : {1.0, 2.0}) {
        const QByteArray zoom = ratio == 1 ? " at 100 %" : " at 200 %";
        QTest::newRow("Tokyo, islands in insets" + zoom) << "13" << ratio;
        QTest::newRow("Kagoshima, islands in insets" + zoom) << "46" << ratio;
        QTest::newRow("Hokkaido east, the south coast and Nemuro" + zoom) << "01d" << ratio;
        QTest::newRow("Tottori, the east" + zoom) << "31" << ratio;
        QTest::newRow("Nara, a zoom" + zoom) << "29" << ratio;
    }
}

// Painted with each municipality in a colour of its own: the colour under each
// circle's centre names its town, and every pixel away from a border names the
// town the game map shows there.
void TestRecordMap::circlesOnTheirOwnTowns()
{
    QFETCH(QString, id);
    QFETCH(qreal, ratio);
    const std::shared_ptr<const Atlas::Layout> layout = laidOut(id);
    const AtlasIds game(drawAtlasIdMap(*layout, 2));
    NigateMap map;
    map.showAtlasMap(layout, drawAtlasIdMap);
    place(map, ratio);
    for (const QSize &size : sizesOf(map)) {
        map.resize(size);
        const QImage painted = map.grab().toImage();
        const QRectF shown = map.mapRect();
        for (int town = 0; town < layout->towns.size(); ++town) {
            const QPoint pixel = devicePixel(painted, map.circle(town + 1).center());
            QVERIFY2(painted.rect().contains(pixel), qPrintable(where(map, layout->towns[town].name)));
            QVERIFY2(AtlasIds::town(painted.pixel(pixel)) == town,
                     qPrintable(where(map, layout->towns[town].name)));
        }
        // Away from borders by more than a painted pixel's width, the same town.
        const double scale = shown.width() / Atlas::PictureSize;
        const int reach = int(std::ceil(2 / std::min(1.0, scale * ratio))) + 1;
        int compared = 0;
        for (int y = 4; y < Atlas::VisibleHeight; y += 7) {
            for (int x = 4; x < Atlas::PictureSize; x += 7) {
                const int expected = game.uniformAround(QPoint(2 * x, 2 * y), 2 * reach);
                const QPointF at = shown.topLeft() + QPointF(x, y) * scale;
                if (expected == AtlasIds::Mixed || map.legendRect().contains(at))
                    continue;
                ++compared;
                const QPoint pixel = devicePixel(painted, at);
                QVERIFY2(AtlasIds::town(painted.pixel(pixel)) == expected,
                         qPrintable(where(map, QStringLiteral("(%1, %2) of the map").arg(x).arg(y))));
            }
        }
        QVERIFY(compared > 3000);
    }
}

void TestRecordMap::specifiedPictureWhole_data()
{
    addScreens();
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
}

// The specified prefecture's picture file, whole and in place at every size.
void TestRecordMap::specifiedPictureWhole()
{
    QFETCH(qreal, ratio);
    const QImage picture(Folder + QStringLiteral("/kestoraken.jpg"));
    QVERIFY(!picture.isNull());
    NigateMap map;
    map.LoadPicture(Folder);
    place(map, ratio);
    for (const QSize &size : sizesOf(map)) {
        map.resize(size);
        const QImage painted = map.grab().toImage();
        const QRectF shown = map.mapRect();
        const double scale = shown.width() / Atlas::PictureSize;
        // A photograph-like picture, scaled: alike on average, not pixel by pixel.
        double difference = 0;
        int compared = 0;
        for (int y = 3; y < Atlas::VisibleHeight - 3; y += 5) {
            for (int x = 3; x < Atlas::PictureSize - 3; x += 5) {
                const QPointF at = shown.topLeft() + QPointF(x + 0.5, y + 0.5) * scale;
                if (map.legendRect().contains(at))
                    continue;
                const QRgb a = painted.pixel(devicePixel(painted, at)), b = picture.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b));
                ++compared;
            }
        }
        QVERIFY2(difference / compared < 30, qPrintable(where(map, QString::number(difference / compared))));
    }
}

void TestRecordMap::legendOnNoCircle_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("the specified prefecture") << SpecifiedSet;
    for (const Atlas::SetInfo &set : Atlas::sets())
        QTest::newRow(qPrintable(set.title)) << set.id;
}

void TestRecordMap::legendOnNoCircle()
{
    QFETCH(QString, id);
    NigateMap map;
    std::shared_ptr<const Atlas::Layout> layout;
    if (id == SpecifiedSet) {
        map.LoadPicture(Folder);
    } else {
        layout = laidOut(id);
        map.showAtlasMap(layout);
    }
    const int count = layout ? int(layout->towns.size()) : 59;
    map.setTowns(everyTownMissed(count));
    for (const QSize &size : sizesOf(map)) {
        map.resize(size);
        const QRectF legend = map.legendRect();
        QVERIFY(QRectF(map.rect()).contains(legend));

        for (int town = 1; town <= count; ++town) {
            // With the ring of a selected circle.
            const QRectF circle = map.circle(town).adjusted(-6, -6, 6, 6);
            QVERIFY2(!legend.intersects(circle),
                     qPrintable(where(map, layout ? layout->towns[town - 1].name : QString::number(town))));
        }
    }
}

int main(int argc, char *argv[])
{
    // A common desktop screen and one that shows every pixel twice, as at 200 %.
    return runOnFakeScreens<TestRecordMap>("record/two-screens.json", argc, argv);
}

#include "tst_recordmap.moc"
