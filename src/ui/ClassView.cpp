/*
 * Shows one row per player in a table the teacher can sort, and exports or prints the rows in the
 * order shown. setGames fills a standard model whose items carry a sort key and the index of their
 * row in m_rows, and a sort proxy orders them by that key. The index lets clicks, CSV and PDF
 * reach the row behind any shown position, whatever the sort.
 */
#include "ui/ClassView.h"

#include "app/Services.h"
#include "record/ClassCsv.h"
#include "ui/ExportFile.h"
#include "ui/PrintPages.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each cell sorts by a value of its own under this role, not by its text, so counts and dates sort
// as numbers.
constexpr int SortRole = Qt::UserRole + 1;
// The index of the cell's row in m_rows, which stays the same however the view is sorted.
constexpr int RowRole = Qt::UserRole + 2;

} // namespace

ClassView::ClassView(Services &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("clsView"));
    lblClass = new QLabel(this);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(SortRole);
    grdClass = new QTableView(this);
    grdClass->setObjectName(QStringLiteral("grdClass"));
    grdClass->setModel(m_sorted);
    grdClass->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdClass->setSelectionMode(QAbstractItemView::SingleSelection);
    grdClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdClass->setSortingEnabled(true);
    // The order they first played, until the teacher sorts.
    grdClass->sortByColumn(-1, Qt::AscendingOrder);
    grdClass->setWordWrap(false);
    grdClass->verticalHeader()->hide();
    grdClass->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdClass->verticalHeader()->setDefaultSectionSize(grdClass->fontMetrics().height() + 6);
    grdClass->horizontalHeader()->setStretchLastSection(true);
    grdClass->setToolTip(QStringLiteral("行をクリックすると、その人の記録を表示します"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblClass);
    layout->addWidget(grdClass, 1);

    // Arrow keys move along the rows; a click or Enter opens one.
    const auto choose = [this](const QModelIndex &shown) {
        // rowOf gives -1 for an invalid index, so a click outside any row chooses no one.
        const int row = rowOf(shown);
        if (row >= 0)
            emit playerChosen(m_rows[row].player);
    };
    connect(grdClass, &QTableView::clicked, this, choose);
    connect(grdClass, &QTableView::activated, this, choose);
}

void ClassView::setGames(const QList<Record::PlayedGame> &games, const QString &set,
                         const QString &prefecture, const QStringList &townNames)
{
    // m_rows is replaced before the model is refilled, so every RowRole set below indexes this
    // list.
    m_rows = Record::classTable(games, set, townNames);
    m_set = set;
    m_prefecture = prefecture;
    lblClass->setText(QStringLiteral("全員 %1人　%2").arg(m_rows.size()).arg(prefecture));
    // Set on each call because the last column's title holds the prefecture just stored.
    m_model->setHorizontalHeaderLabels(header());
    // Rows go in whole: the sorted view then places each once.
    m_model->removeRows(0, m_model->rowCount());
    for (int r = 0; r < m_rows.size(); ++r) {
        const Record::ClassRow &row = m_rows[r];
        const QStringList texts = cells(row);
        // One sort key per column, in column order. Missing values go to the low end: never played
        // gets -1 as its time, no average -1.0, no most-missed town 0 and no share -1.0.
        const QList<QVariant> keys{row.player,
                                   row.normalGames,
                                   row.perfectGames,
                                   row.lastPlayed.isValid() ? QVariant(row.lastPlayed.toMSecsSinceEpoch())
                                                            : QVariant(qint64(-1)),
                                   row.recentAverageMisses.value_or(-1.0),
                                   row.mostMissed.isEmpty() ? 0 : row.mostMissed.first().misses,
                                   row.lastSetShare().value_or(-1.0)};
        QList<QStandardItem *> items;
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QStandardItem(texts[c]);
            item->setData(keys[c], SortRole);
            item->setData(r, RowRole);
            // Only the player and most-missed columns, which hold names, stay left-aligned.
            if (c != PlayerColumn && c != MostMissedColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        m_model->appendRow(items);
    }
    grdClass->resizeColumnsToContents();
    // Every column in view where the screen has room: the map and the chart give way.
    int width =
        2 * grdClass->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdClass);
    for (int column = 0; column < ColumnCount; ++column)
        width += grdClass->columnWidth(column);
    const QScreen *shown = screen();
    // Capped at half the screen's available width: a table 1400 wide on a 1920 screen asks for
    // min(1400, 960) = 960; without a screen the full width is asked.
    setMinimumWidth(shown ? std::min(width, shown->availableGeometry().width() / 2) : width);
}

QStringList ClassView::header() const
{
    return {QStringLiteral("プレイヤー"),
            QStringLiteral("通常ゲーム"),
            QStringLiteral("全問正解"),
            QStringLiteral("最後に遊んだ日"),
            QStringLiteral("平均間違い（直近%1）").arg(Record::RecentGames),
            QStringLiteral("よく間違える市区町村"),
            QStringLiteral("%1 最後の間違い").arg(m_prefecture)};
}

QStringList ClassView::cells(const Record::ClassRow &row) const
{
    const QString average = Record::averageText(row.recentAverageMisses);
    return {row.player,
            QString::number(row.normalGames),
            QString::number(row.perfectGames),
            row.lastPlayedText,
            average.isEmpty() ? QStringLiteral("—") : average,
            Record::mostMissedText(row, m_set),
            Record::lastSetText(row)};
}

int ClassView::rowOf(const QModelIndex &shown) const
{
    // The row index is read from the player column of the same shown row, so an index from any
    // column works.
    return shown.isValid() ? shown.siblingAtColumn(PlayerColumn).data(RowRole).toInt() : -1;
}

QList<Record::ClassRow> ClassView::shownRows() const
{
    QList<Record::ClassRow> rows;
    // Shown position r maps through the proxy to that item's RowRole, giving the m_rows entry in
    // display order.
    for (int r = 0; r < m_sorted->rowCount(); ++r)
        rows.append(m_rows[rowOf(m_sorted->index(r, PlayerColumn))]);
    return rows;
}

void ClassView::exportCsv()
{
    const QDate day = m_services.clock.now().date();
    ExportFile::save(m_services, this, QStringLiteral("書き出し"), QStringLiteral("csv"),
                     Record::classCsvName(m_prefecture, day), [&] {
                         // make runs only once a path is chosen, so the CSV follows the sort at
                         // that moment.
                         return ExportFile::Utf8Bom + Record::classCsv(shownRows(), m_set, m_prefecture);
                     });
}

void ClassView::savePdf()
{
    const QDate day = m_services.clock.now().date();
    PrintPages::Page page;
    page.title = QStringLiteral("クラス成績　%1").arg(m_prefecture);
    page.day = day;
    page.lines << lblClass->text();
    page.table.header = header();
    // These columns are set as numbers on the page; the player and most-missed columns are not.
    page.table.numberColumns = {GamesColumn, PerfectColumn, LastPlayedColumn, AverageColumn, LastSetColumn};
    for (const Record::ClassRow &row : shownRows())
        page.table.rows << cells(row);
    page.noRows = QStringLiteral("まだ記録がありません。");
    // The PDF's name is derived from the same name the CSV export proposes.
    ExportFile::save(m_services, this, QStringLiteral("印刷用PDF"), QStringLiteral("pdf"),
                     PrintPages::pdfName(Record::classCsvName(m_prefecture, day)),
                     [&] { return PrintPages::pdf(page); });
}
