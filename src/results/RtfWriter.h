#pragma once

#include <QByteArray>
#include <QString>

namespace Rtf {
// The RTF document of a plain text whose lines are separated by LF (CR LF and
// a lone CR are taken as line breaks too). Every line ends with a paragraph
// mark, the last line included, so reading the document back gives the same
// text. Non-ASCII characters are written as Unicode escapes with a Shift-JIS
// fallback for readers that do not know them.
QByteArray write(const QString &text);
} // namespace Rtf
