/*
 * Reads a PDF back by two separate routes. pageSizes scans the raw bytes for MediaBox arrays, and
 * pageTexts writes the bytes to a temporary file and runs the external pdftotext tool on it. isA4
 * compares a size with A4 within one point.
 */
#include "PdfReading.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace PdfReading {

QList<QSizeF> pageSizes(const QByteArray &pdf)
{
    // Only boxes whose origin is 0 0 match, and only where they stand uncompressed in the bytes.
    static const QRegularExpression mediaBox(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    QList<QSizeF> sizes;
    for (const QRegularExpressionMatch &match : mediaBox.globalMatch(QString::fromLatin1(pdf)))
        sizes << QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    return sizes;
}

QStringList pageTexts(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {QStringLiteral("cannot write ") + path};
    file.close();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") + reader.errorString() +
                QString::fromUtf8(reader.readAllStandardError())};
    // pdftotext ends each page with a form feed, so the split leaves an empty last piece, which is
    // dropped.
    QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}

bool isA4(const QSizeF &points)
{
    // 210 mm is 210 / 25.4 × 72 ≈ 595.3 points, and 297 mm ≈ 841.9.
    return qAbs(points.width() - 595.3) < 1 && qAbs(points.height() - 841.9) < 1;
}

} // namespace PdfReading
