#pragma once

#include <QPixmap>
#include <QString>

// A picture file from the program folder; a missing, unreadable or corrupt
// file is a failure naming the path.
QPixmap loadPictureFile(const QString &path);

// The picture loaded from path, drawn at twice the resolution, from the file
// beside path named with "@2x" before its extension, to be shown at size on a
// screen with two device pixels to a pixel. Null where that file is missing,
// unreadable, corrupt, not twice the size or not the same picture: the
// picture itself is shown then.
QPixmap loadDoublePicture(const QString &path, const QImage &picture);

// The name of the drawing at twice the resolution of the picture at path:
// "@2x" before its extension.
QString doublePicturePath(const QString &path);

// A picture built into the program, for a screen with devicePixelRatio device
// pixels to a pixel: where that is more than one, its drawing at twice the
// resolution, shown at the picture's size.
QPixmap builtInPicture(const QString &resource, qreal devicePixelRatio);
