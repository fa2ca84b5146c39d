#include "ui/Pictures.h"

#include "app/AppError.h"

#include <QFileInfo>
#include <QImageReader>

QPixmap loadPictureFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw Errors::fileNotFound(path);
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (reader.error() == QImageReader::DeviceError || reader.error() == QImageReader::FileNotFoundError)
            throw Errors::fileAccess(path);
        throw Errors::invalidPicture(path);
    }
    return QPixmap::fromImage(image);
}

QPixmap loadDoublePicture(const QString &path, const QSize &size)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString doubled =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("@2x") + suffix;
    QImageReader reader(doubled);
    QImage image = reader.read();
    if (image.isNull() || image.size() != size * 2)
        return QPixmap();
    image.setDevicePixelRatio(2);
    return QPixmap::fromImage(image);
}
