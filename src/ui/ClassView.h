#pragma once

#include "record/ClassTable.h"

#include <QWidget>

class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
struct Services;

// The whole class at a glance: a row per player of a shared log, to export,
// to print, and to open a player's own record from.
class ClassView : public QWidget
{
    Q_OBJECT

  public:
    explicit ClassView(Services &services, QWidget *parent = nullptr);

    // A row per player of these games; the share of missed towns is of the
    // set with these names.
    void setGames(const QList<Record::PlayedGame> &games, const QString &set, const QString &prefecture,
                  const QStringList &townNames);

    // The rows in the order the table shows them.
    QList<Record::ClassRow> shownRows() const;
    // Save the table as shown, as CSV or as a page to print.
    void exportCsv();
    void savePdf();

    QLabel *lblClass;
    QTableView *grdClass;

    enum Column {
        PlayerColumn,
        GamesColumn,
        PerfectColumn,
        LastPlayedColumn,
        AverageColumn,
        MostMissedColumn,
        LastSetColumn,
        ColumnCount
    };

  signals:
    // A row was clicked, or Enter pressed on it.
    void playerChosen(const QString &player);

  private:
    QStringList header() const;
    QStringList cells(const Record::ClassRow &row) const;
    int rowOf(const QModelIndex &shown) const;

    Services &m_services;
    QList<Record::ClassRow> m_rows;
    QString m_set;
    QString m_prefecture;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_sorted;
};
