#pragma once

#include "app/AppError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Rtf {
// Whether the bytes begin as an RTF document does ("{\rtf", after a byte order
// mark or white space at most).
bool isRtf(const QByteArray &document);

enum class LineBreak { Lf, CrLf };

// The plain text of an RTF document, lines separated by LF (or CR LF); nothing
// if the bytes are not RTF, an empty text if there are none (or only white
// space). Anything else is read leniently: unknown or broken parts are
// skipped, never failed on. The paragraph mark that ends the document's last
// paragraph is not a line break of the text.
std::optional<QString> plainText(const QByteArray &document, LineBreak lineBreak = LineBreak::Lf);

// The same, for the contents of the file at path: fails naming the file if it
// is not RTF.
QString readFile(const QByteArray &document, const QString &path, LineBreak lineBreak = LineBreak::Lf);

AppError notRtf(const QString &path);
} // namespace Rtf
