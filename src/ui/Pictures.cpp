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
