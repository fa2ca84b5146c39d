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
};

QTEST_MAIN(TestDoublePicture)
#include "tst_doublepicture.moc"
