/*
 * Loads picture files, with clear failures, and their "@2x" drawings at twice the resolution. A
 * folder picture's "@2x" file is used only when it is exactly twice the size and, brought down,
 * shows the same picture; otherwise callers get a null pixmap and keep the plain one. A built-in
 * picture's "@2x" file is taken without that check, and only on screens with more than one device
 * pixel to a pixel.
 */
#include "ui/Pictures.h"

#include "app/AppError.h"

#include <QFileInfo>
#include <QImageReader>

QPixmap loadPictureFile(const QString &path)
{
    // Checked before reading, so that a missing path or a folder is reported as not found rather
    // than as a reading failure.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw Errors::fileNotFound(path);
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        // Only these two reader errors mean the file could not be read; any other means its
        // content is not a picture.
        if (reader.error() == QImageReader::DeviceError || reader.error() == QImageReader::FileNotFoundError)
            throw Errors::fileAccess(path);
        throw Errors::invalidPicture(path);
    }
    return QPixmap::fromImage(image);
}

namespace {

// Whether big, brought down to the size of small, shows the same picture; a
// player who replaced only the picture itself must see the new one.
bool samePicture(const QImage &big, const QImage &small)
{
    // Both images are converted to RGB32 so that each pixel reads as one QRgb; alpha takes no part
    // in the difference.
    const QImage a = big.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    const QImage b = small.convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < b.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < b.width(); ++x)
            difference += qAbs(qRed(p[x]) - qRed(q[x])) + qAbs(qGreen(p[x]) - qGreen(q[x])) +
                          qAbs(qBlue(p[x]) - qBlue(q[x]));
    }
    // Two encodings of one drawing differ by about one level on average.
    return difference <= qint64(b.width()) * b.height() * 3 * 4;
}

} // namespace

QString doublePicturePath(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("@2x") + suffix;
}

QPixmap loadDoublePicture(const QString &path, const QImage &picture)
{
    QImageReader reader(doublePicturePath(path));
    QImage image = reader.read();
    // A drawing of any other size is refused before the costly pixel comparison.
    if (image.isNull() || image.size() != picture.size() * 2 || !samePicture(image, picture))
        return QPixmap();
    // A ratio of 2 makes the pixmap draw at the picture's own logical size.
    image.setDevicePixelRatio(2);
    return QPixmap::fromImage(image);
}

QPixmap builtInPicture(const QString &resource, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1) {
        QImage doubled(doublePicturePath(resource));
        if (!doubled.isNull()) {
            doubled.setDevicePixelRatio(2);
            return QPixmap::fromImage(doubled);
        }
    }
    return QPixmap(resource);
}
