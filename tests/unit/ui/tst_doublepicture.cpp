// The map at twice its resolution for screens with two device pixels to a
// pixel, and the fall-back to the picture itself.
#include "ui/Pictures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestDoublePicture : public QObject
{
    Q_OBJECT

  private slots:
    void doublePictureBesideTheMap_data()
    {
        QTest::addColumn<QSize>("size");       // of a picture in map@2x.jpg; none: raw bytes instead
        QTest::addColumn<QColor>("colour");    // of that picture; the map is red
        QTest::addColumn<QByteArray>("bytes"); // the file's bytes where no picture; null: no file
        QTest::addColumn<bool>("used");
        QTest::newRow("twice the size") << QSize(40, 30) << QColor(Qt::red) << QByteArray() << true;
        QTest::newRow("missing") << QSize() << QColor() << QByteArray() << false;
        QTest::newRow("corrupt") << QSize() << QColor() << QByteArray("\xff\xd8\xff garbage") << false;
        QTest::newRow("empty file") << QSize() << QColor() << QByteArray("") << false;
        QTest::newRow("same size as the map") << QSize(20, 15) << QColor(Qt::red) << QByteArray() << false;
        QTest::newRow("not quite twice") << QSize(40, 31) << QColor(Qt::red) << QByteArray() << false;
        QTest::newRow("another picture") << QSize(40, 30) << QColor(Qt::blue) << QByteArray() << false;
    }

    void doublePictureBesideTheMap()
    {
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, used);
        QTemporaryDir dir;
        const QString map = dir.filePath(QStringLiteral("map.jpg"));
        const QString doubled = dir.filePath(QStringLiteral("map@2x.jpg"));
        QImage picture(20, 15, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(map));
        if (size.isValid()) {
            QImage big(size, QImage::Format_RGB32);
            big.fill(colour);
            QVERIFY(big.save(doubled, "JPG"));
        } else if (!bytes.isNull()) {
            QFile file(doubled);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }

        const QPixmap sharp = loadDoublePicture(map, QImage(map));
        QCOMPARE(!sharp.isNull(), used);
        if (used) {
            // Shown at the map's own size, with every device pixel its own.
            QCOMPARE(sharp.devicePixelRatio(), 2.0);
            QCOMPARE(sharp.deviceIndependentSize(), QSizeF(picture.size()));
        }
    }

    // The pair that comes with the program is taken as one picture; the
    // double one beside a map the player drew anew is not.
    void shippedMapAndItsDoublePicture()
    {
        const QString shipped = QStringLiteral(ZUNKERA_SOURCE_DIR "/assets/kestoraken.jpg");
        const QImage map(shipped);
        QVERIFY2(!map.isNull(), qPrintable(shipped));
        QVERIFY(!loadDoublePicture(shipped, map).isNull());
        QVERIFY(loadDoublePicture(shipped, map.mirrored(true, false)).isNull());
    }

    // The jets and buttons built into the program, by the screen's pixel ratio.
    void builtInPictureByTheScreen_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("pictureRatio");
        QTest::newRow("button at 1") << ":/retry.png" << 1.0 << QSize(77, 32) << 1.0;
        QTest::newRow("button at 1.25") << ":/retry.png" << 1.25 << QSize(154, 64) << 2.0;
        QTest::newRow("button at 1.5") << ":/retry-misses.png" << 1.5 << QSize(154, 64) << 2.0;
        QTest::newRow("button at 2") << ":/retry-misses.png" << 2.0 << QSize(154, 64) << 2.0;
        QTest::newRow("jet at 1") << ":/plane-left-burning.png" << 1.0 << QSize(32, 32) << 1.0;
        QTest::newRow("jet at 3") << ":/plane-left-burning.png" << 3.0 << QSize(64, 64) << 2.0;
        // Without a double drawing the picture itself.
        QTest::newRow("icon at 2") << ":/airplane-icon.png" << 2.0 << QSize(32, 32) << 1.0;
    }

    void builtInPictureByTheScreen()
    {
        QFETCH(QString, resource);
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        QFETCH(qreal, pictureRatio);
        const QPixmap picture = builtInPicture(resource, ratio);
        QCOMPARE(picture.size(), pixels);
        QCOMPARE(picture.devicePixelRatio(), pictureRatio);
        // Always shown at the size of the picture itself.
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(QPixmap(resource).size()));
    }
};

QTEST_MAIN(TestDoublePicture)
#include "tst_doublepicture.moc"
