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

// Why a document could not be read.
enum class Failure {
    None,
    NotRtf,
    CodePage, // it declares a code page this system cannot convert
    TooDeep,  // its groups nest deeper than any real document
};

struct Reading
{
    QString text;
    Failure failure = Failure::None;
    int codePage = 0; // the code page that could not be converted
    qsizetype end = -1; // where the brace that closes the document is, if one does
};

// The plain text of an RTF document as plainText gives it, or why there is none.
Reading read(const QByteArray &document, LineBreak lineBreak = LineBreak::Lf);

// The plain text of an RTF document, lines separated by LF (or CR LF); nothing
// if the bytes are not RTF or cannot be read faithfully (a code page this
// system lacks, absurdly deep groups), an empty text if there are none (or
// only white space). Anything else is read leniently: unknown or broken parts
// are skipped, never failed on. The paragraph mark that ends the document's
// last paragraph is not a line break of the text.
std::optional<QString> plainText(const QByteArray &document, LineBreak lineBreak = LineBreak::Lf);

// The same, for the contents of the file at path: fails naming the file and
// the reason if it cannot be read.
QString readFile(const QByteArray &document, const QString &path, LineBreak lineBreak = LineBreak::Lf);

AppError notRtf(const QString &path);
} // namespace Rtf
