#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QStringList>

// What a PDF file shows, read back independently of the writer.
namespace PdfReading {

// The sizes of the pages in points, as the page objects give them.
QList<QSizeF> pageSizes(const QByteArray &pdf);

// The text of each page as pdftotext finds it, every run of spaces and line
// breaks as one space; one string telling the failure where it failed.
QStringList pageTexts(const QByteArray &pdf);

// 210 × 297 mm in points, as a writer rounds them.
bool isA4(const QSizeF &points);

} // namespace PdfReading
