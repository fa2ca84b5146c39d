// Town labels on a map: inside a town where they fit, beside it where they do
// not, hidden where there is no room until the map is zoomed, and never over
// one another: on small fixtures that show each case, and on every set at the
// size the learning window opens at.
#include "atlas/Atlas.h"
#include "learn/LabelPlacement.h"

#include <QtTest>

using Learn::LabelPlace;
using Learn::LabelPlacer;

namespace {

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(x, y, w, h);
    return path;
}

// An L whose bounding box's middle lies outside it.
QPainterPath ell()
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF({{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}, {0, 0}}));
    return path;
}

// A square with a square hole: the way the atlas draws a town round another.
QPainterPath ring()
{
    QPainterPath path = rect(0, 0, 100, 100);
    path.addRect(20, 20, 60, 60);
    return path;
}

const QRectF Everywhere(-500, -500, 1000, 1000);

// The sizes the map asks with: 12-pixel glyphs, as wide as tall, a pixel around.
QSizeF labelSize(const QString &text, double scale, int lines = 1)
{
    return QSizeF(12.0 * text.size() + 2, 14.4 * lines + 2) / scale;
}

QString overlapIn(const QVector<LabelPlace> &places, const QVector<QRectF> &obstacles)
{
    for (int a = 0; a < places.size(); ++a) {
        if (places[a].kind == LabelPlace::Hidden)
            continue;
        for (const QRectF &obstacle : obstacles)
            if (places[a].box.intersects(obstacle))
                return QStringLiteral("%1 on a note").arg(a);
        for (int b = a + 1; b < places.size(); ++b)
            if (places[b].kind != LabelPlace::Hidden && places[a].box.intersects(places[b].box))
                return QStringLiteral("%1 on %2").arg(a).arg(b);
    }
    return QString();
}

} // namespace

class TestLabelPlacement : public QObject
{
    Q_OBJECT

  private slots:
    void oneTown_data();
    void oneTown();
    void neighboursApart();
    void keepsOffNotes();
    void staysOnItsSideOfFrames();
    void everySetAtTheOpeningSize_data();
    void everySetAtTheOpeningSize();
};

void TestLabelPlacement::oneTown_data()
{
    QTest::addColumn<QPainterPath>("area");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<int>("kind");

    QTest::newRow("fits inside") << rect(0, 0, 100, 100) << QSizeF(30, 10) << Everywhere
                                 << int(LabelPlace::Inside);
    QTest::newRow("an L, in one of its arms")
        << ell() << QSizeF(40, 10) << Everywhere << int(LabelPlace::Inside);
    QTest::newRow("a ring, not over its hole")
        << ring() << QSizeF(50, 10) << Everywhere << int(LabelPlace::Inside);
    QTest::newRow("too small: beside it")
        << rect(0, 0, 4, 4) << QSizeF(30, 10) << Everywhere << int(LabelPlace::Outside);
    QTest::newRow("too narrow for the text")
        << rect(0, 0, 25, 100) << QSizeF(30, 10) << Everywhere << int(LabelPlace::Outside);
    QTest::newRow("no room around it: hidden")
        << rect(0, 0, 4, 4) << QSizeF(30, 10) << QRectF(-5, -5, 14, 14) << int(LabelPlace::Hidden);
    QTest::newRow("the same, zoomed in eight times")
        << rect(0, 0, 4, 4) << QSizeF(30, 10) / 8 << QRectF(-5, -5, 14, 14) << int(LabelPlace::Inside);
}

void TestLabelPlacement::oneTown()
{
    QFETCH(QPainterPath, area);
    QFETCH(QSizeF, size);
    QFETCH(QRectF, bounds);
    QFETCH(int, kind);
    const LabelPlacer placer({area});
    const QPointF anchor = placer.anchor(0);
    QVERIFY(area.contains(anchor));
    const QVector<LabelPlace> places = placer.place({size}, {}, bounds, 20);
    QCOMPARE(places.size(), 1);
    const LabelPlace &place = places[0];
    QCOMPARE(int(place.kind), kind);
    QCOMPARE(place.anchor, anchor);
    if (kind == LabelPlace::Hidden)
        return;
    QCOMPARE(place.box.size(), size);
    QVERIFY(bounds.contains(place.box));
    if (kind == LabelPlace::Inside) {
        QVERIFY(area.contains(place.box));
    } else {
        QVERIFY(!place.box.intersects(area.boundingRect()));
        QVERIFY(!place.box.contains(anchor));
        // Within reach of its town.
        QVERIFY(place.box.adjusted(-20, -20, 20, 20).intersects(area.boundingRect()));
    }
}

// Two small towns side by side both get labels, beside each other's, neither
// covering the other town's anchor; a large one keeps its own inside.
void TestLabelPlacement::neighboursApart()
{
    const LabelPlacer placer({rect(0, 0, 4, 4), rect(4, 0, 4, 4), rect(-100, 10, 200, 100)});
    const QVector<LabelPlace> places =
        placer.place({QSizeF(30, 10), QSizeF(30, 10), QSizeF(30, 10)}, {}, Everywhere, 40);
    QCOMPARE(int(places[0].kind), int(LabelPlace::Outside));
    QCOMPARE(int(places[1].kind), int(LabelPlace::Outside));
    QCOMPARE(int(places[2].kind), int(LabelPlace::Inside));
    QCOMPARE(overlapIn(places, {}), QString());
    for (int labelled = 0; labelled < 3; ++labelled)
        for (int town = 0; town < 3; ++town)
            QVERIFY(town == labelled || !places[labelled].box.contains(placer.anchor(town)));
}

void TestLabelPlacement::keepsOffNotes()
{
    const LabelPlacer placer({rect(0, 0, 100, 100)});
    // A note over the middle of the town, where the label would go.
    const QRectF note(20, 30, 60, 40);
    const QVector<LabelPlace> places = placer.place({QSizeF(30, 10)}, {note}, Everywhere, 20);
    QCOMPARE(int(places[0].kind), int(LabelPlace::Outside));
    QVERIFY(!places[0].box.intersects(note));
}

// An island in an inset keeps its label in the inset; a town beside the
// inset keeps its label out of it.
void TestLabelPlacement::staysOnItsSideOfFrames()
{
    const QRectF frame(0, 0, 50, 50);
    const LabelPlacer placer({rect(40, 20, 4, 4), rect(56, 20, 4, 4)});
    const QVector<LabelPlace> places =
        placer.place({QSizeF(20, 8), QSizeF(20, 8)}, {}, Everywhere, 30, {frame});
    QCOMPARE(int(places[0].kind), int(LabelPlace::Outside));
    QCOMPARE(int(places[1].kind), int(LabelPlace::Outside));
    QVERIFY(frame.contains(places[0].box));
    QVERIFY(!frame.intersects(places[1].box));
    QCOMPARE(overlapIn(places, {}), QString());
}

void TestLabelPlacement::everySetAtTheOpeningSize_data()
{
    QTest::addColumn<QString>("id");
    for (const Atlas::SetInfo &set : Atlas::sets())
        QTest::newRow(qPrintable(set.id + QLatin1Char(' ') + set.title)) << set.id;
}

// At the size the map opens at (the game map's, the set fitted in it), with
// names and with names over readings.
void TestLabelPlacement::everySetAtTheOpeningSize()
{
    QFETCH(QString, id);
    QString error;
    const std::optional<Atlas::Layout> layout =
        Atlas::layout(QStringLiteral(ZUNKERA_PROGRAM_DIR "/japan.atlas"), id, &error);
    QVERIFY2(layout, qPrintable(error));
    QRectF bounds;
    for (const QPainterPath &shape : layout->shapes)
        bounds |= shape.boundingRect();
    QVector<QRectF> notes, frames;
    for (const Atlas::Panel &panel : layout->panels) {
        if (panel.framed) {
            bounds |= panel.frame;
            frames << panel.frame;
        }
        for (const QRectF &box : {panel.labelBox, panel.letterBox, panel.scaleBox})
            if (!box.isEmpty())
                notes << box;
    }
    const double scale =
        std::min((Atlas::PictureSize - 16) / bounds.width(), (Atlas::VisibleHeight - 16) / bounds.height());

    const LabelPlacer placer(layout->shapes);
    for (int town = 0; town < placer.count(); ++town)
        QVERIFY2(layout->shapes[town].contains(placer.anchor(town)), qPrintable(layout->towns[town].name));
    for (int lines : {1, 2}) {
        QVector<QSizeF> sizes;
        for (const Atlas::Town &town : layout->towns)
            sizes << labelSize(lines == 1 ? town.name : town.reading, scale, lines);
        const QVector<LabelPlace> places = placer.place(sizes, notes, bounds, 60 / scale, frames);
        QCOMPARE(overlapIn(places, notes), QString());
        int shown = 0;
        for (int town = 0; town < places.size(); ++town) {
            const LabelPlace &place = places[town];
            const QString name = layout->towns[town].name;
            if (place.kind == LabelPlace::Hidden)
                continue;
            ++shown;
            QVERIFY2(bounds.contains(place.box), qPrintable(name));
            if (place.kind == LabelPlace::Inside)
                QVERIFY2(layout->shapes[town].contains(place.box), qPrintable(name));
            else
                for (int other = 0; other < placer.count(); ++other)
                    QVERIFY2(!place.box.contains(placer.anchor(other)), qPrintable(name));
            for (const QRectF &frame : std::as_const(frames))
                QVERIFY2(!frame.intersects(place.box) || frame.contains(place.box), qPrintable(name));
        }
        QVERIFY2(shown * 3 >= places.size(),
                 qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(places.size())));
    }
}

QTEST_GUILESS_MAIN(TestLabelPlacement)
#include "tst_labelplacement.moc"
