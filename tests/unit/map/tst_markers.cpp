// The map's markers and picture: preparing the map for a game, showing and
// hiding the marker of the question, hiding the whole map.
#include "FakeServices.h"
#include "GameFixture.h"
#include "TestFolder.h"

#include "app/Program.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "map/Flight.h"
#include "map/MapProcedures.h"
#include "ui/FrmMain.h"
#include "ui/MapBox.h"

#include <QBuffer>
#include <QTimer>
#include "LoadedMainWindow.h"

#include <QtTest>

#include <functional>

using Setup = std::function<void(FrmMain &)>;
// Registers the function type so that QTest data columns can carry a setup step per row.
Q_DECLARE_METATYPE(Setup)

namespace {

// A plain picture of one colour, the 652-pixel size the map shows. JPEG is lossy, so colours read
// back are checked with near.
QByteArray jpeg(QColor colour)
{
    QImage image(652, 652, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

bool near(QColor a, QColor b)
{
    // The tolerance of 6 per channel absorbs JPEG compression on flat colours.
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 && qAbs(a.blue() - b.blue()) <= 6;
}

// Gives the Ids in ascending order, which the list comparisons rely on.
QList<int> visibleMarkers(FrmMain &me)
{
    QList<int> ids;
    for (int id = 1; id <= 59; ++id) {
        if (me.scene.ShaAfurika(id).Visible())
            ids.append(id);
    }
    return ids;
}

void moveTableTo(FrmMain &me, int id)
{
    // The same record move that a question uses, without calling map.
    RecordSet &table = rs(me.program.app.TownTable);
    table.moveFirst();
    table.move(id - 1);
}

// A retry-misses list of these Ids, standing on its first record.
void fillRetryList(FrmMain &me, const QList<int> &ids)
{
    RecordSet &table = rs(me.program.app.TownTable);
    RecordSet &list = rs(me.program.app.RetryList);
    for (int id : ids) {
        table.moveFirst();
        table.move(id - 1);
        // appendCopy copies the table's current record to the end of the list, and moving back to
        // the first record gives map its first Id.
        appendCopy(list, table);
    }
    list.moveFirst();
}

// The record-set errors expected here: an index out of range, no current record, and an operation
// on a closed object.
const QString OutOfRange = QStringLiteral("インデックスが有効範囲にありません。");
const QString NoCurrentRecord = QStringLiteral("BOF と EOF のいずれかが True になっているか、または現在のレコードが"
                                               "削除されています。要求された操作には、現在のレコードが必要です。");
const QString Closed = QStringLiteral("オブジェクトが閉じている場合は、操作は許可されません。");

} // namespace

// Each test opens a main window with its picture file. The messages checked are the ones the fake
// service collects.
class TestMarkers : public QObject
{
    Q_OBJECT

private slots:
    void allMarkersVisibleUntilTheFirstGame();
    void ketteisubPreparesTheMap();
    void ketteisubReloadsThePicture();
    void badPictureIsReported_data();
    void badPictureIsReported();
    void brokenPictureOnceAGame();
    void mapShowsTheMarkerOfTheCurrentRecord();
    void maperaseHidesIt();
    void retryGameTakesTheIdFromRetryList();
    void questionWithoutAMarkerIsReported_data();
    void questionWithoutAMarkerIsReported();
    void picEraseHidesTheWholeMap();
    void circlesAreCentredInTheirBoxes_data();
    void circlesAreCentredInTheirBoxes();
    void markersAreDrawnAsFilledCircles();
};

void TestMarkers::allMarkersVisibleUntilTheFirstGame()
{
    LoadedMainWindow w;
    QCOMPARE(visibleMarkers(w.me).size(), 59);
    // Before any game, no plane picture is shown, while every marker is.
    for (const Sprite *sprite : {&w.me.scene.imgPlane, &w.me.scene.imgPlaneL, &w.me.scene.imgFirePlane,
                                 &w.me.scene.imgFPL})
        QVERIFY(!sprite->Visible());
}

void TestMarkers::ketteisubPreparesTheMap()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    AppState &app = w.program.app;
    MapScene &s = me.scene;
    // Left over from a previous game: a flight, a few markers, both plane references.
    ketteisub(me);
    moveTableTo(me, 44);
    map(me);
    for (int id : {3, 17, 58})
        s.ShaAfurika(id).show();
    handOverSprites(me);
    // Remembers where the hand-over left the left-facing plane, to show that ketteisub does not
    // put it back where it was built.
    const QPoint leftAt(s.imgPlaneL.Left(), s.imgPlaneL.Top());
    // Kept only to compare identities after the reopening; it is never dereferenced.
    RecordSet *oldTable = app.TownTable.get();

    ketteisub(me);
    QCOMPARE(w.fake.messages.texts(), QStringList());
    QCOMPARE(visibleMarkers(me), QList<int>());
    QVERIFY(!me.PicAfurika->isHidden());
    QVERIFY(!me.PicAfurika->picture().isNull());
    QCOMPARE(me.vars.CurrentPlane.pointer(), &s.imgPlane);
    QCOMPARE(me.vars.LastPlane.pointer(), &s.imgPlane);
    QVERIFY(me.vars.BurningPlane.isNothing());
    QVERIFY(me.vars.OtherPlane.isNothing());
    // The table is opened afresh, standing on its first record.
    QVERIFY(app.TownTable.get() != oldTable);
    QVERIFY(app.TableOpen);
    QCOMPARE(app.TownTable->field(0).toInt(), 1);
    // No sprite is moved or shown.
    QCOMPARE(QPoint(s.imgPlaneL.Left(), s.imgPlaneL.Top()), leftAt);
    QVERIFY(!s.imgPlane.Visible() && !s.imgPlaneL.Visible());
}

void TestMarkers::ketteisubReloadsThePicture()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    // ketteisub reads the picture file each time, so writing a new one between calls must change
    // what is shown.
    w.folder.write("kestoraken.jpg", jpeg(Qt::red));
    ketteisub(me);
    QVERIFY(near(me.PicAfurika->picture().toImage().pixelColor(300, 300), Qt::red));
    QCOMPARE(me.PicAfurika->picture().size(), QSize(652, 652));

    w.folder.write("kestoraken.jpg", jpeg(Qt::blue));
    ketteisub(me);
    QVERIFY(near(me.PicAfurika->picture().toImage().pixelColor(300, 300), Qt::blue));
    QCOMPARE(w.fake.messages.texts(), QStringList());
}

void TestMarkers::badPictureIsReported_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QByteArray>("bytes");
    // A missing file and an unreadable one give different messages. An empty file and a header of
    // 20 bytes count as unreadable.
    QTest::addColumn<QString>("message"); // %1: the picture's path
    QTest::newRow("missing") << true << QByteArray() << QStringLiteral("ファイル '%1' が見つかりません。");
    QTest::newRow("not a picture") << false << QByteArray("GIF? no, just text")
                                   << QStringLiteral("ピクチャが不正です。'%1' を読み込めません。");
    QTest::newRow("empty") << false << QByteArray()
                           << QStringLiteral("ピクチャが不正です。'%1' を読み込めません。");
    QTest::newRow("jpeg header only") << false << jpeg(Qt::green).left(20)
                                      << QStringLiteral("ピクチャが不正です。'%1' を読み込めません。");
}

void TestMarkers::badPictureIsReported()
{
    QFETCH(bool, missing);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    LoadedMainWindow w;
    FrmMain &me = w.me;
    // A good picture is loaded first, so the test shows that a failed reload leaves no picture
    // rather than the old one.
    w.folder.write("kestoraken.jpg", jpeg(Qt::red));
    ketteisub(me);
    if (missing)
        w.folder.remove("kestoraken.jpg");
    else
        w.folder.write("kestoraken.jpg", bytes);
    // A shown marker, to check that ketteisub still hides every marker when the picture fails.
    moveTableTo(me, 30);
    map(me);

    ketteisub(me);
    // Exactly one message, naming the picture by its full path in the test folder.
    QCOMPARE(w.fake.messages.texts(), QStringList{message.arg(w.folder.file("kestoraken.jpg"))});
    // The title of the message box is checked too.
    QCOMPARE(w.fake.messages.shown.first().title, QStringLiteral("Zunkera"));
    // The map is ready for the game all the same, without a picture.
    QCOMPARE(visibleMarkers(me), QList<int>());
    QVERIFY(me.program.app.TableOpen);
    QVERIFY(!me.PicAfurika->isHidden());
    QVERIFY(me.PicAfurika->picture().isNull());
    QVERIFY(!me.vars.LastPlane.isNothing());
    QVERIFY(!me.vars.CurrentPlane.isNothing());
}

// A broken map picture is reported once at the start of a game, which then
// goes on to its end without it.
void TestMarkers::brokenPictureOnceAGame()
{
    GameFixture game;
    game.folder.write("kestoraken.jpg", "not a picture");
    game.start(0);
    game.playNormal({1});
    const QString broken =
        QStringLiteral("ピクチャが不正です。'%1' を読み込めません。").arg(game.folder.file("kestoraken.jpg"));
    // The picture is reported once at the game's start. The second entry is the game's own later
    // message, with no repeat of the picture report.
    QCOMPARE(game.messages(), QStringList({broken, QStringLiteral("このズアホ")}));
    // The marker of the question stays visible, even though the map has no picture.
    QCOMPARE(game.visibleMarkers(), 1);
}

void TestMarkers::mapShowsTheMarkerOfTheCurrentRecord()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    ketteisub(me);
    // map sets TableOpen again, as the check in the loop shows.
    w.program.app.TableOpen = false;
    for (int id : {1, 37, 59}) {
        moveTableTo(me, id);
        map(me);
        const Marker &marker = me.scene.ShaAfurika(id);
        QCOMPARE(me.vars.CurrentMarker.pointer(), &marker);
        QVERIFY(marker.Visible());
        QCOMPARE(me.vars.TargetLeft, marker.Left());
        QCOMPARE(me.vars.TargetTop, marker.Top());
        QVERIFY(w.program.app.TableOpen);
        QVERIFY(me.Timer1->isActive() && me.Timer2->isActive());
        QVERIFY(me.vars.CurrentPlane->Visible());
        // Stopping the flight and handing over between questions is what a game's answer does.
        stopFlight(me);
        handOverSprites(me);
    }
    // A missed question's marker stays: the map shows the misses so far.
    QCOMPARE(visibleMarkers(me), (QList<int>{1, 37, 59}));
    // This is the Left and Top of marker 59, the last one asked.
    QCOMPARE(QPoint(me.vars.TargetLeft, me.vars.TargetTop), QPoint(8025, 5985));
    QCOMPARE(w.fake.messages.texts(), QStringList());
}

void TestMarkers::maperaseHidesIt()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    ketteisub(me);
    moveTableTo(me, 12);
    map(me);
    // A marker shown by hand, to show that maperase hides the marker of the question and no other.
    me.scene.ShaAfurika(13).show();
    stopFlight(me);
    handOverSprites(me);
    maperase(me);
    QCOMPARE(visibleMarkers(me), QList<int>{13});
    QCOMPARE(w.fake.messages.texts(), QStringList());
}

void TestMarkers::retryGameTakesTheIdFromRetryList()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    AppState &app = w.program.app;
    ketteisub(me);
    fillRetryList(me, {44, 5, 59});
    moveTableTo(me, 20);
    RecordSet *table = app.TownTable.get();

    // In retry mode ketteisub neither reopens the table nor moves it, and map reads the Id from
    // the retry list's current record.
    me.vars.RetryMode = true;
    ketteisub(me);
    QCOMPARE(w.fake.messages.texts(), QStringList());
    // The table is left as it was.
    QCOMPARE(app.TownTable.get(), table);
    QCOMPARE(table->field(0).toInt(), 20);

    const QList<int> ids = {44, 5, 59};
    for (int i = 0; i < ids.size(); ++i) {
        map(me);
        QCOMPARE(me.vars.CurrentMarker.pointer(), &me.scene.ShaAfurika(ids[i]));
        QCOMPARE(me.vars.TargetLeft, me.scene.ShaAfurika(ids[i]).Left());
        QCOMPARE(visibleMarkers(me), QList<int>{ids[i]});
        stopFlight(me);
        handOverSprites(me);
        maperase(me);
        QCOMPARE(visibleMarkers(me), QList<int>());
        // Steps the retry list to its next record, as a game does between questions.
        app.RetryList->moveNext();
    }
    // The retry questions never moved the town table off record 20.
    QCOMPARE(table->field(0).toInt(), 20);
    QCOMPARE(w.fake.messages.texts(), QStringList());
}

void TestMarkers::questionWithoutAMarkerIsReported_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message");
    // Builds a one-record source with an Id and a name, copies it to the retry list and switches
    // retry mode on.
    const auto retryOf = [](int id) {
        return Setup([id](FrmMain &me) {
            RecordSet source;
            source.appendField(QStringLiteral("ID"), RecordSet::FieldType::Integer);
            source.appendField(TownData::NameField, RecordSet::FieldType::Text);
            source.open();
            source.addNew();
            source.setField(QStringLiteral("ID"), id);
            source.setField(TownData::NameField, QStringLiteral("どこか"));
            appendCopy(rs(me.program.app.RetryList), source);
            me.vars.RetryMode = true;
        });
    };
    // Markers exist for Ids 1 to 59 only. 70000 does not fit the 16-bit Id.
    QTest::newRow("Id 60") << retryOf(60) << OutOfRange;
    QTest::newRow("Id 0") << retryOf(0) << OutOfRange;
    QTest::newRow("Id beyond 16 bits") << retryOf(70000) << QStringLiteral("オーバーフローしました。");
    QTest::newRow("table past its last record") << Setup([](FrmMain &me) {
        moveTableTo(me, 1);
        // From record 1, a move of 59 lands past the 59th and last record, so there is no current
        // record.
        rs(me.program.app.TownTable).move(59);
    }) << NoCurrentRecord;
    QTest::newRow("table never opened") << Setup([](FrmMain &me) {
        me.program.app.TownTable = std::make_unique<RecordSet>();
    }) << Closed;
    QTest::newRow("empty retry list") << Setup([](FrmMain &me) { me.vars.RetryMode = true; })
                                      << NoCurrentRecord;
}

void TestMarkers::questionWithoutAMarkerIsReported()
{
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    LoadedMainWindow w;
    FrmMain &me = w.me;
    ketteisub(me);
    setup(me);
    // map reports the failure once and starts no flight, so no marker becomes current.
    map(me);
    QCOMPARE(w.fake.messages.texts(), QStringList{message});
    QVERIFY(!me.Timer1->isActive());
    QVERIFY(me.vars.CurrentMarker.isNothing());
    // maperase meets the same failure and reports it a second time, and no marker is left shown.
    maperase(me);
    QCOMPARE(w.fake.messages.texts(), (QStringList{message, message}));
    QCOMPARE(visibleMarkers(me), QList<int>());
}

void TestMarkers::picEraseHidesTheWholeMap()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    ketteisub(me);
    moveTableTo(me, 40);
    map(me);
    // Picerase hides the whole picture with its markers, and the next ketteisub shows it again.
    Picerase(me);
    QVERIFY(me.PicAfurika->isHidden());
    QCOMPARE(w.fake.messages.texts(), QStringList());

    ketteisub(me);
    QVERIFY(!me.PicAfurika->isHidden());
    QCOMPARE(visibleMarkers(me), QList<int>());
}

void TestMarkers::circlesAreCentredInTheirBoxes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("diameter");
    // The diameter is the box's smaller side: 270 of a 270 × 465 box, and 195 of a 300 × 195 box.
    QTest::newRow("1: tall") << 1 << QRect(6090, 1710, 270, 465) << 270;
    QTest::newRow("37: small") << 37 << QRect(3750, 3270, 135, 150) << 135;
    QTest::newRow("26: wide") << 26 << QRect(5835, 6615, 300, 195) << 195;
    QTest::newRow("11: square") << 11 << QRect(7560, 3885, 225, 225) << 225;
}

void TestMarkers::circlesAreCentredInTheirBoxes()
{
    QFETCH(int, id);
    QFETCH(QRect, box);
    QFETCH(int, diameter);
    LoadedMainWindow w;
    const Marker &marker = w.me.scene.ShaAfurika(id);
    QCOMPARE(marker.rect(), box);
    const QRect circle = marker.circle();
    QCOMPARE(circle.width(), diameter);
    QCOMPARE(circle.height(), diameter);
    QVERIFY(box.contains(circle));
    // Centred to the twip: the margins on either side differ by at most one.
    QVERIFY(qAbs((circle.left() - box.left()) - (box.right() - circle.right())) <= 1);
    QVERIFY(qAbs((circle.top() - box.top()) - (box.bottom() - circle.bottom())) <= 1);
}

void TestMarkers::markersAreDrawnAsFilledCircles()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    const QColor grey(128, 128, 128);
    w.folder.write("kestoraken.jpg", jpeg(grey));
    ketteisub(me);
    for (int id : {1, 26, 27, 28, 29, 37})
        me.scene.ShaAfurika(id).show();
    // grab renders the widget, so the markers drawn over the picture are included.
    const QImage drawn = me.PicAfurika->grab().toImage();
    QCOMPARE(drawn.size(), QSize(652, 652));
    // 15 twips to the pixel, so the 652-pixel picture spans 9780 twips.
    const auto at = [&](int xTwips, int yTwips) { return drawn.pixelColor(xTwips / 15, yTwips / 15); };

    for (int id = 1; id <= 59; ++id)
        QCOMPARE(me.scene.ShaAfurika(id).FillColor() == QColor(Qt::black), id >= 26 && id <= 29);
    for (int id : {26, 27, 28, 29}) {
        const QPoint centre = me.scene.ShaAfurika(id).circle().center();
        QVERIFY2(near(at(centre.x(), centre.y()), Qt::black), qPrintable(QString::number(id)));
    }
    // Marker 1 is a circle 270 across in the middle of its 465-high box: blue in
    // the middle, the map above and below it.
    QVERIFY(near(at(6225, 1942), QColor(0, 0, 255)));
    QVERIFY(near(at(6225, 1740), grey));
    QVERIFY(near(at(6225, 2150), grey));
    // The centre of marker 37, 3750 + 67 and 3270 + 75.
    QVERIFY(near(at(3817, 3345), QColor(255, 128, 0)));
    // A hidden marker is not drawn.
    QVERIFY(near(at(8025 + 120, 5985 + 120), grey));
}

QTEST_MAIN(TestMarkers)
#include "tst_markers.moc"
