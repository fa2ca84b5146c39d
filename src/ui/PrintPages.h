#pragma once

#include "record/MissStatistics.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// Pages for a teacher's folder: a title, a few lines, a chart of the misses of
// each game and a table, drawn by one painter on any paged device: a PDF file
// now, a printer where there is one.
namespace PrintPages {

struct Table
{
    QStringList header;
    QList<QStringList> rows;
    QList<int> numberColumns; // set to the right
};

struct Page
{
    QString title;
    QDate day;             // the day it was made
    QStringList lines;     // under the title and the day
    QList<int> gameMisses; // of each game in the order played; no chart without
    Table table;
    QString noRows; // in place of a table without rows
};

// A player's record of a prefecture: the summary as shown, the misses of each
// normal game, and the missed towns in the order the table shows them.
Page recordPage(const QString &player, const QString &prefecture, const QDate &day, const QString &summary,
                const QList<Record::TownMisses> &shown, const QList<const Record::PlayedGame *> &normalGames);

// Draws the page, starting a new sheet wherever the rest does not fit.
void paint(QPagedPaintDevice &device, const Page &page);

// The page as a PDF file of A4 sheets.
QByteArray pdf(const Page &page);

// The name of the PDF file of what a CSV file of that name holds.
QString pdfName(const QString &csvName);

} // namespace PrintPages
