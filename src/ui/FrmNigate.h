#pragma once

#include "game/Practice.h"
#include "record/MissStatistics.h"

#include <QDialog>

class NigateMap;
class Program;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// The learner's record: which municipalities a player keeps missing, as a
// table, on the map and over time; exports the table and offers to practise
// the worst of them.
class FrmNigate : public QDialog
{
    Q_OBJECT

  public:
    FrmNigate(Program &program, QWidget *parent = nullptr);
    ~FrmNigate() override;

    // Shows the record of these games, of the current player first.
    void Form_Load(QList<Record::PlayedGame> games, const QStringList &townNames);

    QComboBox *cboPlayer;
    QLabel *lblSummary;
    NigateMap *picMap;
    QTableView *grdNigate;
    QWidget *chtMisses; // the chart module's chart view
    QPushButton *cmdExport;
    QPushButton *cmdPractice;
    QPushButton *cmdOK;

    enum Column { NameColumn, MissesColumn, LastDateColumn, AnswerColumn };

    // What "苦手を練習" chose, most missed first; empty when the window was
    // closed otherwise.
    const QList<PracticeTown> &practiceChosen() const { return m_practice; }
    // The shown table, in the order it is sorted.
    QList<Record::TownMisses> shownRows() const;
    // The folder the export proposes; made if missing.
    static QString exportFolder();

  private:
    void cboPlayer_Change();
    void cmdExport_Click();
    void cmdPractice_Click();
    void fillTable();
    void fillChart();
    void fillSummary();
    void selectRow(int id);
    int townOfRow(int row) const;

    Program &m_program;
    QList<Record::PlayedGame> m_games;
    QStringList m_townNames;
    Record::MissStatistics m_stats;
    QList<PracticeTown> m_practice;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_sorted;
};
