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
        QTest::addColumn<QByteArray>("beside"); // what lies in map@2x.jpg: a size, bytes, or nothing
        QTest::addColumn<bool>("used");
        QTest::newRow("twice the size") << QByteArray("40x30") << true;
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("corrupt") << QByteArray("\xff\xd8\xff garbage") << false;
        QTest::newRow("empty file") << QByteArray("") << false;
        QTest::newRow("same size as the map") << QByteArray("20x15") << false;
        QTest::newRow("not quite twice") << QByteArray("40x31") << false;
    }

    void doublePictureBesideTheMap()
    {
        QFETCH(QByteArray, beside);
        QFETCH(bool, used);
        QTemporaryDir dir;
        const QString map = dir.filePath(QStringLiteral("map.jpg"));
        const QString doubled = dir.filePath(QStringLiteral("map@2x.jpg"));
        QImage picture(20, 15, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(map));
        const QList<QByteArray> size = beside.split('x');
        if (size.size() == 2) {
            QImage big(size[0].toInt(), size[1].toInt(), QImage::Format_RGB32);
            big.fill(Qt::blue);
            QVERIFY(big.save(doubled, "JPG"));
        } else if (!beside.isNull()) {
            QFile file(doubled);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(beside);
        }

        const QPixmap sharp = loadDoublePicture(map, picture.size());
        QCOMPARE(!sharp.isNull(), used);
        if (used) {
            // Shown at the map's own size, with every device pixel its own.
            QCOMPARE(sharp.devicePixelRatio(), 2.0);
            QCOMPARE(sharp.deviceIndependentSize(), QSizeF(picture.size()));
            QCOMPARE(sharp.toImage().pixelColor(39, 29).blue() > 200, true);
        }
    }
};

QTEST_MAIN(TestDoublePicture)
#include "tst_doublepicture.moc"
