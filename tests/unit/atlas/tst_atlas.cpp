// Every set's layout as the program reads it from its program folder, checked
// against the municipality list kept beside the tests and on the drawn maps:
// which municipality a marker's centre pixel shows is read off the picture.
#include "atlas/Atlas.h"
#include "map/AtlasPicture.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// Every layout test reads the same atlas file from the program folder.
const QString AtlasFile = QStringLiteral(ZUNKERA_PROGRAM_DIR "/japan.atlas");

// One row of the reference list: municipality code, prefecture name, name and reading.
struct ListedTown
{
    QString code, prefecture, name, reading;
};

// The independent reference: code, prefecture, name, reading; put in code order.
const QVector<ListedTown> &listed()
{
    // Read once on first use and shared by every test. A missing list stops the whole run through
    // qFatal.
    static const QVector<ListedTown> list = [] {
        QVector<ListedTown> towns;
        QFile file(QStringLiteral(ZUNKERA_TEST_DATA "/atlas/municipalities-all.csv"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no municipality list");
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // mid(1) skips the header row. Each line is split on plain commas, so no field may contain
        // a comma, and trimmed() drops a trailing carriage return.
        for (const QString &line : lines.mid(1)) {
            const QStringList f = line.trimmed().split(QLatin1Char(','));
            towns.append({f[0], f[1], f[2], f[3]});
        }
        // Codes are compared as text, which is the order every layout is expected to keep its
        // towns in.
        std::sort(towns.begin(), towns.end(),
                  [](const ListedTown &a, const ListedTown &b) { return a.code < b.code; });
        return towns;
    }();
    return list;
}

// The first two characters of a code are read as the prefecture number, so a code starting 13
// belongs to prefecture 13.
QVector<ListedTown> listedIn(int prefecture)
{
    QVector<ListedTown> towns;
    for (const ListedTown &t : listed())
        if (t.code.left(2).toInt() == prefecture)
            towns.append(t);
    return towns;
}

// Layout rectangles are in twips, 15 to a pixel here: a rectangle from 0 to 150 twips has its
// centre at 75 twips, which is 5 pixels.
QPointF centreOf(const QRect &twips)
{
    return QRectF(twips).center() / 15.0;
}

QRectF boxOf(const QRect &twips)
{
    // Scales both the corner and the size, so a marker 135 twips across becomes a 9-pixel box.
    return QRectF(QRectF(twips).topLeft() / 15.0, QRectF(twips).size() / 15.0);
}

// A set that cannot be laid out aborts the run with its id and the reader's error, rather than
// failing only one row.
Atlas::Layout laidOut(const QString &id)
{
    QString error;
    const std::optional<Atlas::Layout> layout = Atlas::layout(AtlasFile, id, &error);
    if (!layout)
        qFatal("%s: %s", qPrintable(id), qPrintable(error));
    return *layout;
}

} // namespace

class TestAtlas : public QObject
{
    Q_OBJECT

  private slots:
    void setsInMenuOrder();
    void everySet_data();
    void everySet();
    // These reuse everySet's rows, so each of these tests runs once per set.
    void markersOnTheirOwnLand_data() { everySet_data(); }
    void markersOnTheirOwnLand();
    void panelsNamedAndToScale_data() { everySet_data(); }
    void panelsNamedAndToScale();
    void townsFindableAndWhole_data() { everySet_data(); }
    void townsFindableAndWhole();
    void islandsAndCrowdsFramed_data();
    void islandsAndCrowdsFramed();
    void everyMunicipalityOnce();
    void townsWithoutBoundaries();
    void drawnAtTheRatio();
    void damagedFile_data();
    void damagedFile();
    void unknownSetOrMissingFile();
};

void TestAtlas::setsInMenuOrder()
{
    const QVector<Atlas::SetInfo> &sets = Atlas::sets();
    // 50 sets: Hokkaido split into four regions, plus the other 46 prefectures.
    QCOMPARE(sets.size(), 50);
    const QStringList regions = {"北海道", "東北", "関東", "中部", "近畿", "中国", "四国", "九州・沖縄"};
    int lastRegion = 0, lastPrefecture = 0;
    QSet<QString> ids;
    for (const Atlas::SetInfo &set : sets) {
        // Regions may never go back in the list's order, and prefecture numbers may never go down.
        // A region missing from the list gives -1, which fails against the starting 0.
        const int region = int(regions.indexOf(set.region));
        QVERIFY2(region >= lastRegion, qPrintable(set.title));
        QVERIFY2(set.prefecture >= lastPrefecture, qPrintable(set.title));
        lastRegion = region;
        lastPrefecture = set.prefecture;
        ids.insert(set.id);
        // findSet must return the very entry held in sets(), so the addresses match.
        QCOMPARE(Atlas::findSet(set.id), &set);
        // Outside Hokkaido the id is the prefecture number padded to two digits, so 7 gives 07,
        // and the title is the prefecture name in the reference list.
        if (set.prefecture != 1) {
            QCOMPARE(set.id, QStringLiteral("%1").arg(set.prefecture, 2, 10, QLatin1Char('0')));
            QCOMPARE(set.title, listedIn(set.prefecture).first().prefecture);
        }
    }
    QCOMPARE(ids.size(), 50);
    QCOMPARE(sets[0].id, QStringLiteral("01a"));
    QCOMPARE(sets[0].title, QStringLiteral("北海道（道央）"));
    QCOMPARE(sets[3].title, QStringLiteral("北海道（道東）"));
    QCOMPARE(Atlas::findSet("13")->title, QStringLiteral("東京都"));
    QCOMPARE(Atlas::findSet("13")->region, QStringLiteral("関東"));
    QCOMPARE(Atlas::findSet("24")->region, QStringLiteral("近畿"));
    QCOMPARE(Atlas::findSet("47")->region, QStringLiteral("九州・沖縄"));
    // There is no plain 01 set, only the four regions, and 48 lies past the last prefecture.
    QVERIFY(!Atlas::findSet("01"));
    QVERIFY(!Atlas::findSet("48"));
}

void TestAtlas::everySet_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("count");
    // Fixed counts for Hokkaido's regions: 70 + 18 + 41 + 50 = 179, the figure towns() gives for
    // prefecture 1.
    const QHash<QString, int> hokkaido = {{"01a", 70}, {"01b", 18}, {"01c", 41}, {"01d", 50}};
    for (const Atlas::SetInfo &set : Atlas::sets())
        QTest::newRow(qPrintable(set.id + QLatin1Char(' ') + set.title))
            << set.id << (set.prefecture == 1 ? hokkaido[set.id] : int(listedIn(set.prefecture).size()));
}

// The names in code order, the markers apart and inside the visible area, the
// frames apart, neighbours in different fills.
void TestAtlas::everySet()
{
    QFETCH(QString, id);
    QFETCH(int, count);
    const Atlas::Layout layout = laidOut(id);
    // Every per-town vector holds exactly one entry per town, all in the same index order.
    QCOMPARE(layout.set.id, id);
    QCOMPARE(layout.towns.size(), count);
    QCOMPARE(layout.markers.size(), count);
    QCOMPARE(layout.markerFills.size(), count);
    QCOMPARE(layout.shapes.size(), count);
    QCOMPARE(layout.fills.size(), count);

    QHash<QString, ListedTown> byCode;
    for (const ListedTown &t : listedIn(layout.set.prefecture))
        byCode.insert(t.code, t);
    for (int i = 0; i < count; ++i) {
        const Atlas::Town &town = layout.towns[i];
        // Names and readings must match the reference by code, and codes must strictly rise, which
        // also rules out a town appearing twice.
        QVERIFY2(byCode.contains(town.code), qPrintable(town.code));
        QCOMPARE(town.name, byCode[town.code].name);
        QCOMPARE(town.reading, byCode[town.code].reading);
        if (i > 0)
            QVERIFY(layout.towns[i - 1].code < town.code);
    }

    // Only the top VisibleHeight rows of the square picture are shown, so markers and frames must
    // fit inside them.
    const QRectF visible(0, 0, Atlas::PictureSize, Atlas::VisibleHeight);
    for (int i = 0; i < count; ++i) {
        const QRect &m = layout.markers[i];
        // At least 135 twips, 9 pixels, each way.
        QVERIFY(m.width() >= 135 && m.height() >= 135);
        QVERIFY2(visible.contains(boxOf(m)), qPrintable(layout.towns[i].name));
        QCOMPARE(layout.markerFills[i], QColor(0x00, 0x00, 0xFF));
        for (int j = i + 1; j < count; ++j) {
            // Centres must be at least 13 pixels apart.
            const QPointF d = centreOf(m) - centreOf(layout.markers[j]);
            QVERIFY2(std::hypot(d.x(), d.y()) >= 13.0,
                     qPrintable(layout.towns[i].name + QLatin1Char('/') + layout.towns[j].name));
        }
        // Wholly inside a frame or clear of it: never under its border.
        for (const Atlas::Panel &panel : layout.panels) {
            const QRectF box = boxOf(m);
            // The frame line is treated as one pixel wide: border grows the frame by half a pixel
            // on each side, and inner shrinks it by the same amount.
            const QRectF border = panel.frame.adjusted(-0.5, -0.5, 0.5, 0.5);
            const QRectF inner = panel.frame.adjusted(0.5, 0.5, -0.5, -0.5);
            QVERIFY2(inner.contains(box) || !border.intersects(box), qPrintable(layout.towns[i].name));
        }
    }
    for (int a = 0; a < layout.panels.size(); ++a) {
        // Every panel must be framed, shown, and clear of every other panel's frame.
        QVERIFY(layout.panels[a].framed);
        QVERIFY(visible.contains(layout.panels[a].frame));
        for (int b = a + 1; b < layout.panels.size(); ++b)
            QVERIFY(!layout.panels[a].frame.intersects(layout.panels[b].frame));
    }

    // Two towns that touch on the drawn map are neighbours.
    QVERIFY(!layout.fills.isEmpty());
    // The id map paints each town in its own colour from atlasIdColour, so a pixel tells which
    // town it belongs to.
    const QImage ids = drawAtlasIdMap(layout, 1);
    QHash<QRgb, int> town;
    for (int i = 0; i < count; ++i)
        town.insert(atlasIdColour(i), i);
    for (int y = 0; y + 1 < ids.height(); ++y)
        for (int x = 0; x + 1 < ids.width(); ++x) {
            // Alpha is forced to opaque before the lookup so the pixel matches the stored colour;
            // a pixel of no town gives -1.
            const int here = town.value(ids.pixel(x, y) & 0xFFFFFF | 0xFF000000, -1);
            // Comparing each pixel with its right and lower neighbours covers every touching pair;
            // the loops stop one short of the edges so both pixels exist.
            for (const QPoint &next : {QPoint(x + 1, y), QPoint(x, y + 1)}) {
                const int there = town.value(ids.pixel(next) & 0xFFFFFF | 0xFF000000, -1);
                if (here >= 0 && there >= 0 && here != there && layout.fills[here] == layout.fills[there])
                    QFAIL(qPrintable(QStringLiteral("%1 and %2 share a fill")
                                         .arg(layout.towns[here].name, layout.towns[there].name)));
            }
        }
    // Every fill must be an index into the palette.
    for (int fill : layout.fills)
        QVERIFY(fill >= 0 && fill < Atlas::palette().size());
}

void TestAtlas::markersOnTheirOwnLand()
{
    QFETCH(QString, id);
    const Atlas::Layout layout = laidOut(id);
    // Both ratios are checked; at 2x the picture side and the marker centres both double.
    for (int scale : {1, 2}) {
        const QImage ids = drawAtlasIdMap(layout, scale);
        QCOMPARE(ids.size(), QSize(Atlas::PictureSize * scale, Atlas::PictureSize * scale));
        for (int i = 0; i < layout.markers.size(); ++i) {
            const QPointF c = centreOf(layout.markers[i]) * scale;
            // Flooring picks the pixel that holds the centre, so a centre at 10.5 falls in pixel
            // 10.
            const QPoint pixel(int(std::floor(c.x())), int(std::floor(c.y())));
            // Alpha is masked off on both sides so only the colour is compared.
            QVERIFY2((ids.pixel(pixel) & 0xFFFFFF) == (atlasIdColour(i) & 0xFFFFFF),
                     qPrintable(QStringLiteral("%1 at %2x").arg(layout.towns[i].name).arg(scale)));
        }
    }
}

// Every inset and zoom named inside its frame, a zoom's letter also at its
// source, none over a marker; no inset smaller than the main map, and a scale
// bar wherever an inset has a scale of its own. The part of the main map that a
// zoom magnifies keeps no marker: the town is asked in the zoom, once.
void TestAtlas::panelsNamedAndToScale()
{
    QFETCH(QString, id);
    const Atlas::Layout layout = laidOut(id);
    const QRectF visible(0, 0, Atlas::PictureSize, Atlas::VisibleHeight);
    // scale is in pixels per kilometre, as the failure text below shows, and must be positive for
    // the ratio checks.
    QVERIFY(layout.scale > 0);
    QSet<QString> letters;
    const QImage picture = drawAtlasMap(layout, 1);
    // Written, not only placed: dark strokes of text in the box.
    const auto written = [&](const QRectF &box) {
        int dark = 0;
        // Clipping to the picture keeps the scan inside the image when a box sticks out past its
        // edge.
        const QRect r = box.toAlignedRect() & picture.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 70 ? 1 : 0; // darker than any border
        // Eight dark pixels are taken as enough strokes to count as written text.
        return dark >= 8;
    };
    for (const Atlas::Panel &panel : layout.panels) {
        const QString what = panel.label;
        const QRectF inner = panel.frame.adjusted(0.5, 0.5, -0.5, -0.5);
        QVERIFY2(!panel.label.isEmpty(), qPrintable(id));
        QVERIFY2(inner.contains(panel.labelBox), qPrintable(what));
        QVERIFY2(written(panel.labelBox), qPrintable(what));
        // The 0.999 allows for rounding, so an inset drawn at the main scale still passes.
        QVERIFY2(panel.scale >= layout.scale * 0.999,
                 qPrintable(QStringLiteral("%1: %2 px/km, the main map %3")
                                .arg(what)
                                .arg(panel.scale)
                                .arg(layout.scale)));
        // The label box, and the letter or scale box when there is one, must each stay off every
        // marker.
        QVector<QRectF> notes = {panel.labelBox};
        if (panel.zoom) {
            QVERIFY(!panel.letter.isEmpty());
            QVERIFY2(!letters.contains(panel.letter), qPrintable(what));
            letters.insert(panel.letter);
            // A zoom's label starts with its letter and a space, and letters are unique within the
            // set.
            QVERIFY2(panel.label.startsWith(panel.letter + QLatin1Char(' ')), qPrintable(what));
            QVERIFY2(panel.label.contains(QStringLiteral("拡大")), qPrintable(what));
            QVERIFY2(visible.contains(panel.letterBox), qPrintable(what));
            // The letter marking the source area may lie up to 20 pixels outside it.
            QVERIFY2(panel.source.adjusted(-20, -20, 20, 20).contains(panel.letterBox), qPrintable(what));
            QVERIFY2(written(panel.letterBox), qPrintable(what));
            notes.append(panel.letterBox);
            // A zoom carries no scale bar.
            QCOMPARE(panel.scaleKm, 0);
        } else if (std::abs(panel.scale / layout.scale - 1) > 0.1) {
            QVERIFY2(panel.scaleKm > 0, qPrintable(what));
            QVERIFY2(inner.contains(panel.scaleBox), qPrintable(what));
            // The bar's box must be at least as wide as scaleKm times the panel's pixels per
            // kilometre.
            QVERIFY2(panel.scaleBox.width() >= panel.scaleKm * panel.scale, qPrintable(what));
            QVERIFY2(!panel.scaleBox.intersects(panel.labelBox), qPrintable(what));
            QVERIFY2(written(panel.scaleBox), qPrintable(what));
            notes.append(panel.scaleBox);
        }
        for (int i = 0; i < layout.markers.size(); ++i) {
            for (const QRectF &note : notes)
                QVERIFY2(!note.intersects(boxOf(layout.markers[i])),
                         qPrintable(what + QLatin1Char('/') + layout.towns[i].name));
            // No marker centre may lie in a zoom's source, so each town there is asked in the zoom
            // alone.
            if (panel.zoom)
                QVERIFY2(!panel.source.contains(centreOf(layout.markers[i])),
                         qPrintable(what + QLatin1Char('/') + layout.towns[i].name));
        }
    }
}

// At 1x every town shows at least 40 pixels of its own land beside its marker,
// not hidden by another marker or a name; no land is cut by the picture's edge,
// the visible line or an inset's frame.
void TestAtlas::townsFindableAndWhole()
{
    QFETCH(QString, id);
    const Atlas::Layout layout = laidOut(id);
    const QImage ids = drawAtlasIdMap(layout, 1);
    QHash<QRgb, int> town;
    for (int i = 0; i < layout.towns.size(); ++i)
        town.insert(atlasIdColour(i) | 0xFF000000, i);
    const auto at = [&](int x, int y) { return town.value(ids.pixel(x, y) | 0xFF000000, -1); };
    QVector<QRectF> hidden;
    // Each panel's label, letter and scale boxes count as covering the land beneath them.
    for (const Atlas::Panel &panel : layout.panels)
        hidden += {panel.labelBox, panel.letterBox, panel.scaleBox};
    // A marker is a disc: a pixel whose centre lies in it is hidden.
    const auto underMarker = [&](QPointF p) {
        return std::any_of(layout.markers.begin(), layout.markers.end(), [&](const QRect &m) {
            const QPointF d = p - centreOf(m);
            // A pixel lies under a marker when its centre is no farther from the marker's centre
            // than half the marker's width.
            return std::hypot(d.x(), d.y()) <= boxOf(m).width() / 2;
        });
    };
    QVector<int> seen(layout.towns.size());
    for (int y = 0; y < Atlas::VisibleHeight; ++y)
        for (int x = 0; x < ids.width(); ++x) {
            const int i = at(x, y);
            // The pixel's centre, at x + 0.5 and y + 0.5, is what gets tested.
            if (i < 0 || underMarker(QPointF(x + 0.5, y + 0.5)))
                continue;
            const QRectF pixel(x, y, 1, 1);
            if (std::none_of(hidden.begin(), hidden.end(),
                             [&](const QRectF &h) { return h.intersects(pixel); }))
                ++seen[i];
        }
    // Each town needs at least 40 visible pixels of its own land.
    for (int i = 0; i < layout.towns.size(); ++i)
        QVERIFY2(seen[i] >= 40,
                 qPrintable(QStringLiteral("%1: %2 px").arg(layout.towns[i].name).arg(seen[i])));

    // A town moved aside into an inset is drawn there only, not on the main map too.
    QVector<QRectF> insets;
    for (const Atlas::Panel &panel : layout.panels)
        if (!panel.zoom)
            insets.append(panel.frame);
    const auto inInset = [&](QPointF p) {
        return std::any_of(insets.begin(), insets.end(), [&](const QRectF &f) { return f.contains(p); });
    };
    for (int y = 0; y < ids.height(); ++y)
        for (int x = 0; x < ids.width(); ++x) {
            const int i = at(x, y);
            // When a town's marker lies in an inset, every pixel of that town must also lie inside
            // an inset.
            if (i >= 0 && inInset(centreOf(layout.markers[i])))
                QVERIFY2(inInset(QPointF(x + 0.5, y + 0.5)),
                         qPrintable(QStringLiteral("%1 also at %2,%3").arg(layout.towns[i].name).arg(x).arg(y)));
        }

    // Gives a message when the pixel belongs to a town, and an empty string for anything else.
    const auto cut = [&](int x, int y) {
        const int i = at(x, y);
        return i < 0 ? QString() : QStringLiteral("%1 cut at %2,%3").arg(layout.towns[i].name).arg(x).arg(y);
    };
    // Scans the top row, the left and right columns and the last visible row. The width serves for
    // all four because the picture is square.
    for (int k = 0; k < ids.width(); ++k)
        for (const QString &c :
             {cut(k, 0), cut(0, k), cut(ids.width() - 1, k), cut(k, Atlas::VisibleHeight - 1)})
            QVERIFY2(c.isEmpty(), qPrintable(c));
    // Below the visible line no town may be drawn at all.
    for (int y = Atlas::VisibleHeight; y < ids.height(); ++y)
        for (int x = 0; x < ids.width(); ++x)
            QVERIFY2(at(x, y) < 0, qPrintable(cut(x, y)));
    // Round every frame just outside its line, and just inside an inset's.
    for (const Atlas::Panel &panel : layout.panels) {
        const QRect line = panel.frame.toAlignedRect();
        // Each ring sits two pixels off the aligned frame line, so the line's own pixels are never
        // tested.
        QVector<QRect> rings = {line.adjusted(-2, -2, 2, 2)};
        if (!panel.zoom)
            rings.append(line.adjusted(2, 2, -2, -2));
        for (const QRect &r : rings) {
            for (int x = r.left(); x <= r.right(); ++x)
                for (const QString &c : {cut(x, r.top()), cut(x, r.bottom())})
                    QVERIFY2(c.isEmpty(), qPrintable(panel.label + QLatin1Char(' ') + c));
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (const QString &c : {cut(r.left(), y), cut(r.right(), y)})
                    QVERIFY2(c.isEmpty(), qPrintable(panel.label + QLatin1Char(' ') + c));
        }
    }
}

void TestAtlas::islandsAndCrowdsFramed_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("town");
    QTest::addColumn<bool>("zoom");
    QTest::newRow("Izu islands") << "13"
                                 << "大島町" << false;
    QTest::newRow("Ogasawara") << "13"
                               << "小笠原村" << false;
    QTest::newRow("Amami") << "46"
                           << "奄美市" << false;
    QTest::newRow("Mishima") << "46"
                             << "三島村" << false;
    QTest::newRow("Tokara islands") << "46"
                                    << "十島村" << false;
    QTest::newRow("Yoron") << "46"
                           << "与論町" << false;
    QTest::newRow("Toshima") << "13"
                             << "利島村" << false;
    QTest::newRow("Tonaki") << "47"
                            << "渡名喜村" << false;
    QTest::newRow("Awashima") << "15"
                              << "粟島浦村" << false;
    QTest::newRow("Hokusei") << "24"
                             << "川越町" << true;
    QTest::newRow("Ginan and Kitagata") << "21"
                                        << "北方町" << true;
    QTest::newRow("Harima") << "28"
                            << "播磨町" << true;
    QTest::newRow("Hiezu") << "31"
                           << "日吉津村" << true;
    QTest::newRow("Obuse") << "20"
                           << "小布施町" << true;
    QTest::newRow("Shiojiri, inside a zoom's source") << "20"
                                                      << "塩尻市" << true;
    QTest::newRow("Sakishima") << "47"
                               << "石垣市" << false;
    QTest::newRow("Daito islands") << "47"
                                   << "南大東村" << false;
    QTest::newRow("Naha area") << "47"
                               << "那覇市" << true;
    QTest::newRow("Tsushima") << "42"
                              << "対馬市" << false;
    QTest::newRow("Oki") << "32"
                         << "隠岐の島町" << false;
    QTest::newRow("Nara basin") << "29"
                                << "斑鳩町" << true;
}

// Remote islands sit in framed insets, crowded towns in a zoom: their marker
// lies inside a frame of that kind.
void TestAtlas::islandsAndCrowdsFramed()
{
    QFETCH(QString, id);
    QFETCH(QString, town);
    QFETCH(bool, zoom);
    const Atlas::Layout layout = laidOut(id);
    int i = 0;
    // Finds the town by name; when it is absent, i ends past the last town and the next check
    // fails.
    while (i < layout.towns.size() && layout.towns[i].name != town)
        ++i;
    QVERIFY(i < layout.towns.size());
    bool framed = false;
    for (const Atlas::Panel &panel : layout.panels)
        if (panel.frame.contains(boxOf(layout.markers[i]))) {
            framed = true;
            QCOMPARE(panel.zoom, zoom);
            // Only a zoom has a source area; an inset leaves it empty.
            QCOMPARE(panel.source.isEmpty(), !zoom);
        }
    QVERIFY(framed);
}

// Hokkaido's regions share its municipalities out without a gap or an overlap.
void TestAtlas::everyMunicipalityOnce()
{
    QSet<QString> codes;
    int total = 0;
    for (const Atlas::SetInfo &set : Atlas::sets()) {
        QString error;
        const std::optional<Atlas::Layout> layout = Atlas::layout(AtlasFile, set.id, &error);
        QVERIFY2(layout, qPrintable(error));
        total += layout->towns.size();
        for (const Atlas::Town &town : layout->towns)
            codes.insert(town.code);
    }
    // Totals of 1741 with 1741 distinct codes, matching the reference's 1741, rule out both a gap
    // and an overlap.
    QCOMPARE(total, 1741);
    QCOMPARE(codes.size(), 1741);
    QCOMPARE(listed().size(), 1741);
}

void TestAtlas::townsWithoutBoundaries()
{
    int total = 0;
    for (int p = 1; p <= 47; ++p) {
        QString error;
        // towns() reads only the names for one prefecture number, with no boundaries.
        const std::optional<QVector<Atlas::Town>> towns = Atlas::towns(AtlasFile, p, &error);
        QVERIFY2(towns, qPrintable(error));
        const QVector<ListedTown> expected = listedIn(p);
        QCOMPARE(towns->size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE((*towns)[i].code, expected[i].code);
            QCOMPARE((*towns)[i].name, expected[i].name);
        }
        total += towns->size();
    }
    QCOMPARE(total, 1741);
    // Prefecture 1 as a whole gives 179, the sum of its four region sets; a null error pointer is
    // accepted.
    QCOMPARE(Atlas::towns(AtlasFile, 1, nullptr)->size(), 179);
}

// Drawn at the ratio, never scaled up: finer detail at 2x, and the markers'
// land is land, not sea.
void TestAtlas::drawnAtTheRatio()
{
    const Atlas::Layout layout = laidOut(QStringLiteral("13"));
    const QImage one = drawAtlasMap(layout, 1);
    const QImage two = drawAtlasMap(layout, 2);
    // 652 pixels at 1x and twice that at 2x. The 2x image carries ratio 2, so both have the same
    // device-independent size.
    QCOMPARE(one.size(), QSize(652, 652));
    QCOMPARE(two.size(), QSize(1304, 1304));
    QCOMPARE(two.devicePixelRatio(), 2.0);
    QCOMPARE(one.deviceIndependentSize(), two.deviceIndependentSize());
    // The pixel at 640,640 is taken as sea, and no marker centre may show that colour.
    const QRgb sea = one.pixel(640, 640);
    for (const QRect &m : layout.markers) {
        const QPointF c = centreOf(m);
        QVERIFY(one.pixel(c.toPoint()) != sea);
    }
    // A picture scaled up from 1x would repeat every pixel in 2 x 2 blocks.
    int differing = 0;
    // Compares the top-left and bottom-right pixels of each 2 x 2 block; more than 1000 differing
    // blocks shows the 2x picture has detail of its own.
    for (int y = 0; y < two.height(); y += 2)
        for (int x = 0; x < two.width(); x += 2)
            if (two.pixel(x, y) != two.pixel(x + 1, y + 1))
                ++differing;
    QVERIFY(differing > 1000);
}

void TestAtlas::damagedFile_data()
{
    QTest::addColumn<QString>("damage");
    // For cuts, at is the length kept: 0, 900 or 1890 bytes, -2 for half the file, -1 for all but
    // the last byte. For garble, 0 hits Tokyo's block only and 1 hits every block.
    QTest::addColumn<int>("at");
    QTest::newRow("empty") << "cut" << 0;
    QTest::newRow("half a header") << "cut" << 900;
    QTest::newRow("header only") << "cut" << 1890;
    QTest::newRow("cut in the middle") << "cut" << -2;
    QTest::newRow("last byte missing") << "cut" << -1;
    QTest::newRow("not an atlas") << "magic" << 0;
    QTest::newRow("index points past the end") << "index" << 0;
    QTest::newRow("Tokyo's boundaries garbled") << "garble" << 0;
    QTest::newRow("every block garbled") << "garble" << 1;
}

// Whatever is wrong, every set says which one it cannot show; nothing crashes.
void TestAtlas::damagedFile()
{
    QFETCH(QString, damage);
    QFETCH(int, at);
    QFile original(AtlasFile);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    // Reads a big-endian 32-bit value at a byte offset of the file.
    const auto u32 = [&](int offset) { return qFromBigEndian<quint32>(bytes.constData() + offset); };
    // Tokyo's boundary block reference: prefecture 13's second (offset, length).
    const int tokyo = 10 + 12 * 40 + 8;
    // The magic row changes the fourth byte. The index row sets Tokyo's offset to 10 bytes before
    // the end, so its stated length runs past the file.
    if (damage == QLatin1String("cut"))
        bytes.truncate(at >= 0 ? at : at == -1 ? bytes.size() - 1 : bytes.size() / 2);
    else if (damage == QLatin1String("magic"))
        bytes[3] = 'X';
    else if (damage == QLatin1String("index"))
        qToBigEndian<quint32>(quint32(bytes.size()) - 10, bytes.data() + tokyo);
    else if (at == 0) {
        // Flips every seventh byte of Tokyo's block, from its byte 20 up to its stated length, and
        // leaves every other block as it was.
        for (quint32 k = 20; k < u32(tokyo + 4); k += 7)
            bytes[int(u32(tokyo) + k)] = char(bytes[int(u32(tokyo) + k)] ^ 0x5A);
    } else {
        // Flips every 97th byte from offset 1890 to the end, so all the blocks get hit.
        for (int k = 1890; k < bytes.size(); k += 97)
            bytes[k] = char(bytes[k] ^ 0xA5);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("japan.atlas"));
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();

    int failed = 0;
    for (const Atlas::SetInfo &set : Atlas::sets()) {
        QString error;
        const std::optional<Atlas::Layout> layout = Atlas::layout(path, set.id, &error);
        // A set that still reads is not checked; only failures must explain themselves.
        if (layout)
            continue;
        ++failed;
        QVERIFY(!error.isEmpty());
        // Names the set or prefecture, or the file when nothing of it is readable.
        QVERIFY2(error.contains(Atlas::findSet(set.id)->title.left(2)) || error.contains(path),
                 qPrintable(error));
    }
    if (damage == QLatin1String("garble") && at == 0) {
        // Only Tokyo fails, and its names still read, which shows one damaged block spoils nothing
        // else.
        QCOMPARE(failed, 1);
        QString error;
        QVERIFY(!Atlas::layout(path, QStringLiteral("13"), &error));
        QVERIFY2(error.contains(QStringLiteral("東京都")), qPrintable(error));
        // The names are in a block of their own and still read.
        QVERIFY(Atlas::towns(path, 13, &error));
    } else {
        // Any other damage must make at least one set fail.
        QVERIFY(failed > 0);
    }
}

void TestAtlas::unknownSetOrMissingFile()
{
    QString error;
    // An unknown set id gives some error, a missing file gives an error naming its path, and
    // prefecture 48 has no towns.
    QVERIFY(!Atlas::layout(AtlasFile, QStringLiteral("99"), &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!Atlas::layout(QStringLiteral("/nonexistent/japan.atlas"), QStringLiteral("13"), &error));
    QVERIFY2(error.contains(QStringLiteral("/nonexistent/japan.atlas")), qPrintable(error));
    QVERIFY(!Atlas::towns(AtlasFile, 48, &error));
}

QTEST_MAIN(TestAtlas)
#include "tst_atlas.moc"
