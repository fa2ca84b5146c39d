#pragma once

#include "data/QuestionSet.h"
#include "game/Practice.h"
#include "learn/TownStates.h"
#include "record/MissStatistics.h"

#include <QDialog>

class ClassView;
class NigateMap;
class QCheckBox;
class Program;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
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

    // Shows the record of these games, of the current player and the set being
    // played first; specifiedNames are the specified set's, in table order.
    void Form_Load(QList<Record::PlayedGame> games, const QStringList &specifiedNames);

    QComboBox *cboSet; // the set being played, then every other set of the log
    QComboBox *cboPlayer;
    QLabel *lblSummary;
    QLabel *lblMemory;    // where the memory of towns came from
    QCheckBox *chkStates; // the map's circles: misses, or the state of memory
    NigateMap *picMap;
    QTableView *grdNigate;
    QStackedWidget *stkChart; // the chart, or the line that says there is none yet
    QWidget *chtMisses;       // the chart module's chart view
    QLabel *lblNoGames;
    QPushButton *cmdExport;
    QPushButton *cmdPractice;
    QPushButton *cmdPrint;
    ClassView *clsView; // in the table's place under 全員
    QPushButton *cmdOK;

    enum Column { NameColumn, ReadingColumn, MissesColumn, LastDateColumn, StateColumn, AnswerColumn };

    // What "苦手を練習" chose, the weakest now first (most missed first
    // without a memory of towns); empty when the window was closed otherwise.
    const QList<PracticeTown> &practiceChosen() const { return m_practice; }
    // The set whose municipalities those are.
    const QString &practiceSet() const { return m_practiceSet; }
    // The shown table, in the order it is sorted.
    QList<Record::TownMisses> shownRows() const;

  protected:
    // Remembers the size the player left it at.
    void hideEvent(QHideEvent *event) override;

  private:
    QSize openingSize();
    void cboSet_Change();
    void cboPlayer_Change();
    void cmdExport_Click();
    void cmdPractice_Click();
    void cmdPrint_Click();
    void fillTable();
    void fitColumns();
    void fillChart();
    void fillSummary();
    void selectRow(int id);
    int townOfRow(int row) const;
    void readStates();
    QList<PracticeTown> practiceTowns() const;

    Program &m_program;
    QList<Record::PlayedGame> m_games;
    QStringList m_specifiedNames;
    QuestionSet m_set; // the set shown
    int m_setIndex = -1;
    QStringList m_townNames;
    QStringList m_readings;
    Record::MissStatistics m_stats;
    // The shown player's memory of the shown set's towns; none for 全員 or
    // where the memory cannot be opened.
    std::optional<QHash<QString, Learn::Memory>> m_memories;
    QHash<int, Learn::TownStatus> m_states; // by marker number
    QList<PracticeTown> m_practice;
    QString m_practiceSet;
    QSize m_openedAt;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_sorted;
};
