#pragma once

#include <QPixmap>
#include <QString>

// A picture file from the program folder; a missing, unreadable or corrupt
// file is a failure naming the path.
QPixmap loadPictureFile(const QString &path);
