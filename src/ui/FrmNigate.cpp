/*
 * Builds the learner's record from a list of played games: for a chosen question set and player it
 * computes miss statistics and shows them as a table, as circles on a map, as a chart of misses
 * per game and as a summary. The set combo box decides which towns there are (cboSet_Change) and
 * then hands over to the player combo box (cboPlayer_Change), which recomputes the statistics and
 * the memory states and refills every view from them. The table's model keeps rows in statistics
 * order, and a sorting proxy in front of it decides what is shown. Export, print and practice all
 * read the table in its shown order. The window's size is saved when it is hidden and reused when
 * it next opens.
 */
#include "ui/FrmNigate.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "app/Trap.h"
#include "game/RememberAnswer.h"
#include "learn/TownMemoryStore.h"
#include "record/MissCsv.h"
#include "ui/ClassView.h"
#include "ui/ExportFile.h"
#include "ui/MissChart.h"
#include "ui/NigateMap.h"
#include "ui/PrintPages.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Extra item roles. Each cell keeps a sort key apart from the text it shows, and also the town's
// id, which breaks ties and maps a shown row back to its town.
constexpr int SortRole = Qt::UserRole + 1;
constexpr int IdRole = Qt::UserRole + 2;
// Shown small under the map.
const QString MapCredit =
    QStringLiteral("出典: 「国土数値情報（行政区域データ）」（国土交通省）を加工して作成");
// Where the window's size is remembered: the program's own settings.
const QString SettingsApp = QStringLiteral("TheKestora");
const QString SettingsSection = QStringLiteral("frmNigate");

// Weakest first when sorted up; towns never answered last.
qint64 stateSortKey(const Learn::TownStatus &status)
{
    // Bands that keep the states apart. Weak is 0 and Today is 1. Waiting is 1 plus the days left,
    // so 3 days gives 4. Learned is 100000 plus the days, so 2 days gives 100002. Unanswered is
    // 1000000. Sorted ascending, these run from weakest through soonest review to towns that have
    // never been answered.
    switch (status.state) {
    case Learn::TownState::Weak:
        return 0;
    case Learn::TownState::Today:
        return 1;
    case Learn::TownState::Waiting:
        return 1 + status.daysToReview;
    case Learn::TownState::Learned:
        return 100000 + status.daysToReview;
    case Learn::TownState::Unanswered:
        break;
    }
    return 1000000;
}

// One decimal, so 1.25 is shown as "1.2" or "1.3" depending on how the number formats it. With no
// games there is no average, and a dash is shown instead.
QString averageText(const std::optional<double> &average)
{
    return average ? QString::number(*average, 'f', 1) : QStringLiteral("—");
}

// Sorts by the sort key of a column; equals stay in table order either way.
class TownSort : public QSortFilterProxyModel
{
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    // Sort keys are compared as variants. For example, the Julian days that fillTable stores
    // compare as numbers, and readings compare as strings.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QVariant a = left.data(SortRole), b = right.data(SortRole);
        const QPartialOrdering order = QVariant::compare(a, b);
        if (order != QPartialOrdering::Equivalent)
            return order == QPartialOrdering::Less;
        // Equal keys fall back to the town id. The view reverses lessThan when sorting descending,
        // so the comparison is flipped here too. That way, ties always come out in ascending id
        // order, which is table order, whichever way the column is sorted.
        const bool ascending = left.data(IdRole).toInt() < right.data(IdRole).toInt();
        return sortOrder() == Qt::AscendingOrder ? ascending : !ascending;
    }
};

// A table that asks for room to show every row and column at once.
class WholeTable : public QTableView
{
  public:
    using QTableView::QTableView;

    // Without a model there is nothing to measure, so the base hint is used.
    QSize sizeHint() const override
    {
        if (!model())
            return QTableView::sizeHint();
        // A scroll bar's width to spare: where the screen is too short for
        // every row, one appears and takes it.
        int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Each column needs whichever is wider, its cells or its header.
        for (int column = 0; column < model()->columnCount(); ++column)
            width += std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
        // Every row has the fixed height set in the constructor, so the height follows directly.
        // For example, 50 rows of 18 px need 900 px plus the header and the frame.
        const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                           verticalHeader()->defaultSectionSize() * model()->rowCount();
        return QSize(width, height);
    }
};

// autoDefault is off, so Enter on a focused button does not press it in this dialog.
QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *control = new QPushButton(text, parent);
    control->setObjectName(name);
    control->setAutoDefault(false);
    return control;
}

} // namespace

FrmNigate::FrmNigate(Program &program, QWidget *parent)
    : QDialog(parent)
    , m_program(program)
{
    setObjectName(QStringLiteral("frmNigate"));
    setWindowTitle(QStringLiteral("苦手分析"));
    // A title bar with only a close button, and no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    cboSet = new QComboBox(this);
    cboSet->setObjectName(QStringLiteral("cboSet"));
    auto *lblSet = new QLabel(QStringLiteral("都道府県(&R)"), this);
    lblSet->setBuddy(cboSet);
    cboPlayer = new QComboBox(this);
    cboPlayer->setObjectName(QStringLiteral("cboPlayer"));
    auto *lblPlayer = new QLabel(QStringLiteral("プレイヤー(&N)"), this);
    lblPlayer->setBuddy(cboPlayer);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    // Shown by readStates only when the memory states were built from the log.
    lblMemory->hide();
    chkStates = new QCheckBox(QStringLiteral("地図に覚え具合(&S)"), this);
    chkStates->setObjectName(QStringLiteral("chkStates"));

    picMap = new NigateMap(this);
    picMap->setObjectName(QStringLiteral("picMap"));
    auto *lblCredit = new QLabel(MapCredit, this);
    QFont small = lblCredit->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    lblCredit->setFont(small);

    // Six columns, in the order of the Column enum. The rows are set per set in fillTable.
    m_model = new QStandardItemModel(0, 6, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("市区町村"), QStringLiteral("よみ"),
                                        QStringLiteral("間違い回数"), QStringLiteral("最後に間違えた日"),
                                        QStringLiteral("覚え具合"), QStringLiteral("よくある誤答")});
    m_sorted = new TownSort(this);
    m_sorted->setSourceModel(m_model);
    grdNigate = new WholeTable(this);
    grdNigate->setObjectName(QStringLiteral("grdNigate"));
    grdNigate->setModel(m_sorted);
    grdNigate->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdNigate->setSelectionMode(QAbstractItemView::SingleSelection);
    grdNigate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicking a header sorts through the proxy, so the model's rows never move.
    grdNigate->setSortingEnabled(true);
    grdNigate->verticalHeader()->hide();
    // Rows as tall as their text: the whole table fits a common screen.
    grdNigate->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdNigate->verticalHeader()->setMinimumSectionSize(1);
    // One pixel of room above and below the text. Setting the minimum to 1 first lets the rows be
    // this short.
    grdNigate->verticalHeader()->setDefaultSectionSize(grdNigate->fontMetrics().height() + 2);
    grdNigate->horizontalHeader()->setStretchLastSection(true);
    grdNigate->setMinimumWidth(430);
    grdNigate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    stkChart = new QStackedWidget(this);
    chtMisses = MissChart::create(stkChart);
    chtMisses->setObjectName(QStringLiteral("chtMisses"));
    // Shares a stack with the chart, and fillChart picks one of the two.
    lblNoGames = new QLabel(QStringLiteral("まだ通常ゲームの記録がありません。"), stkChart);
    lblNoGames->setObjectName(QStringLiteral("lblNoGames"));
    lblNoGames->setAlignment(Qt::AlignCenter);
    stkChart->addWidget(chtMisses);
    stkChart->addWidget(lblNoGames);
    stkChart->setMinimumHeight(180);
    stkChart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    cmdExport = button(this, QStringLiteral("cmdExport"), QStringLiteral("書き出し(&E)"));
    cmdPractice = button(this, QStringLiteral("cmdPractice"), QStringLiteral("苦手を練習(&P)"));
    cmdPractice->setToolTip(
        QStringLiteral("いま覚え具合の弱い市区町村（最大%1）を練習します").arg(Record::PracticeSize));
    cmdPrint = button(this, QStringLiteral("cmdPrint"), QStringLiteral("印刷用PDF…(&D)"));
    cmdOK = button(this, QStringLiteral("cmdOK"), QStringLiteral("戻る"));
    clsView = new ClassView(m_program.services, this);
    // Stays hidden unless "全員" is chosen, and then it takes the table's place.
    clsView->hide();

    // The table takes the whole height beside the rest, so that all its rows
    // can be seen at once.
    auto *player = new QHBoxLayout;
    player->addWidget(lblSet);
    player->addWidget(cboSet, 1);
    player->addWidget(lblPlayer);
    player->addWidget(cboPlayer, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdPractice);
    buttons->addWidget(cmdPrint);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto *side = new QVBoxLayout;
    side->addLayout(player);
    side->addWidget(lblSummary);
    side->addWidget(lblMemory);
    side->addWidget(picMap);
    // The map's switch beside the map's credit, where it takes neither the
    // buttons' width nor a line of the window's height.
    lblCredit->setWordWrap(true);
    auto *underMap = new QHBoxLayout;
    underMap->addWidget(lblCredit, 1);
    underMap->addWidget(chkStates);
    side->addLayout(underMap);
    side->addWidget(stkChart, 1);
    side->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    // Halves: the table, a column wider for the state of memory, grows as
    // soon as the window does.
    layout->addLayout(side, 1);
    layout->addWidget(grdNigate, 1);
    layout->addWidget(clsView, 1);

    connect(cboSet, &QComboBox::currentIndexChanged, this, [this] { cboSet_Change(); });
    connect(cboPlayer, &QComboBox::currentIndexChanged, this, [this] { cboPlayer_Change(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdPractice, &QPushButton::clicked, this, [this] { cmdPractice_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(clsView, &ClassView::playerChosen, this,
            [this](const QString &player) { cboPlayer->setCurrentIndex(cboPlayer->findData(player)); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkStates, &QCheckBox::toggled, picMap, &NigateMap::setShowStates);
    // The map marks the town of the current row; with no row it gets 0.
    connect(grdNigate->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { picMap->setSelectedTown(townOfRow(current.row())); });
    // A click on the map selects that town's row in the table, which in turn updates the map
    // through the connection above.
    connect(picMap, &NigateMap::townClicked, this, [this](int id) { selectRow(id); });
}

FrmNigate::~FrmNigate() = default;

void FrmNigate::Form_Load(QList<Record::PlayedGame> games, const QStringList &specifiedNames)
{
    // The games are kept for every later change of set or player.
    m_games = std::move(games);
    m_specifiedNames = specifiedNames;

    const QString current = m_program.app.UserName;
    {
        // Signals are blocked while filling, so no change handler runs on a half-filled box.
        // cboSet_Change is called once by hand below.
        const QSignalBlocker filling(cboPlayer);
        // The current user always comes first, even without games, and the player name is the
        // entry's data.
        cboPlayer->addItem(current, current);
        for (const QString &player : Record::players(m_games)) {
            if (player != current)
                cboPlayer->addItem(player, player);
        }
        // "全員" has no data. An invalid currentData is how the handlers know the whole class is
        // shown. It is only offered when the log holds more than one player.
        if (Record::players(m_games).size() > 1)
            cboPlayer->addItem(QStringLiteral("全員"));
        cboPlayer->setCurrentIndex(0);
    }
    {
        const QSignalBlocker filling(cboSet);
        const QuestionSet &playing = m_program.app.Set;
        // The set being played comes first. Other sets follow in atlas order, and only those that
        // appear in the games.
        cboSet->addItem(playing.title(), playing.id);
        QSet<QString> played;
        for (const Record::PlayedGame &game : std::as_const(m_games))
            played.insert(game.set);
        for (const Atlas::SetInfo &set : Atlas::sets()) {
            if (set.id != playing.id && played.contains(set.id))
                cboSet->addItem(set.title, set.id);
        }
        cboSet->setCurrentIndex(0);
    }
    cboSet_Change();
    // Most missed first on opening.
    grdNigate->sortByColumn(MissesColumn, Qt::DescendingOrder);
    fitColumns();
    // The table's size hint changed with its columns, and openingSize reads the layout's hint
    // right after this.
    grdNigate->updateGeometry();

    // Stored so that hideEvent can tell whether the player resized the window.
    m_openedAt = openingSize();
    resize(m_openedAt);
    // Placed as the results window is, but kept on the screen: it can be as tall.
    WindowPlacement::centreWithin(this, 500);
}

QSize FrmNigate::openingSize()
{
    // The whole table where the screen has room, or the size last left.
    if (QLayout *grid = layout())
        grid->activate();
    // The layout was activated first, so this hint includes the filled table.
    QSize wanted = sizeHint();
    // A setting never saved reads as 0, so it only replaces the hint when both sides are positive.
    const QSize remembered(GetSetting(SettingsApp, SettingsSection, QStringLiteral("Width")).toInt(),
                           GetSetting(SettingsApp, SettingsSection, QStringLiteral("Height")).toInt());
    if (remembered.width() > 0 && remembered.height() > 0)
        wanted = remembered;
    // Fitted to the room on the screen, but never below the minimum: if the screen is smaller than
    // the minimum, the minimum wins.
    return wanted.boundedTo(WindowPlacement::room(this)).expandedTo(minimumSizeHint());
}

void FrmNigate::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimised by the window system is not closed; a size the player left
    // as it opened is the screen's, not the player's choice.
    if (event->spontaneous() || size() == m_openedAt)
        return;
    // A size that cannot be remembered is not worth a message on leaving.
    trapSilently([this] {
        // Width and height are saved as text under this window's section, and openingSize reads
        // them back.
        SaveSetting(SettingsApp, SettingsSection, QStringLiteral("Width"), QString::number(width()));
        SaveSetting(SettingsApp, SettingsSection, QStringLiteral("Height"), QString::number(height()));
    });
}

void FrmNigate::cboSet_Change()
{
    const AppState &app = m_program.app;
    const QString id = cboSet->currentData().toString();
    std::optional<QuestionSet> set;
    QString error;
    // The set being played is already loaded and is copied. Any other set is read from the
    // application folder, and the error text is filled on failure.
    if (id == app.Set.id)
        set = app.Set;
    else
        set = loadQuestionSet(app.AppFolder, id, &error);
    if (!set) {
        // The message gives the loader's error text.
        MsgBox(m_program.services, this, error, MsgButtons::Ok, MsgIcon::Exclamation);
        // Back to the set shown before, which could be.
        const QSignalBlocker back(cboSet);
        // Signals are blocked, so returning to the old entry does not reload it. m_setIndex is
        // only updated after a successful load.
        cboSet->setCurrentIndex(m_setIndex);
        return;
    }
    m_set = std::move(*set);
    m_setIndex = cboSet->currentIndex();
    m_townNames.clear();
    m_readings.clear();
    // A set with a layout takes its town names, in layout order, and draws its map. A set without
    // one uses the specified names passed to Form_Load and the map picture.
    if (m_set.layout) {
        for (const Atlas::Town &town : m_set.layout->towns)
            m_townNames << town.name;
        picMap->showAtlasMap(m_set.layout);
    } else {
        m_townNames = m_specifiedNames;
        picMap->LoadPicture(app.AppFolder);
    }
    // The readings list runs parallel to m_townNames, one per name and in the same order, as
    // Record::statistics receives them.
    for (const QString &name : std::as_const(m_townNames))
        m_readings << m_set.reading(app.AppFolder, name);
    // The table is filled anew: another set has other rows.
    m_model->setRowCount(0);
    cboPlayer_Change();
    // Columns are refitted, because another set has other name and reading widths.
    fitColumns();
}

void FrmNigate::fitColumns()
{
    grdNigate->resizeColumnsToContents();
    // Every column in view: the rest of the width is the map's and the chart's.
    grdNigate->setMinimumWidth(std::max(430, grdNigate->sizeHint().width()));
}

void FrmNigate::cboPlayer_Change()
{
    // An invalid value means "全員": the statistics are then taken over every player's games.
    const QVariant player = cboPlayer->currentData();
    m_stats = Record::statistics(m_games, m_townNames,
                                 player.isValid() ? std::optional(player.toString()) : std::nullopt,
                                 m_set.id, m_readings);
    // Must run before fillTable and before the practice button's state, since both read m_states
    // or m_memories.
    readStates();
    fillSummary();
    fillTable();
    fillChart();
    picMap->setTowns(m_stats.towns);
    picMap->setStates(m_states);
    cmdPractice->setEnabled(!practiceTowns().isEmpty());
    // Under "全員" the class view shows the whole class and replaces the table, so the table is
    // hidden.
    if (!player.isValid())
        clsView->setGames(m_games, m_set.id, m_set.title(), m_townNames);
    grdNigate->setVisible(player.isValid());
    clsView->setVisible(!player.isValid());
}

void FrmNigate::fillSummary()
{
    // Placeholders are filled in order: each arg fills the lowest number left. So the reviews text
    // goes to %8 at the end of the first line, even though it is the eighth argument.
    const Record::Summary &s = m_stats.summary;
    // Reviews are named once there are any.
    const QString reviews =
        (s.reviewGames > 0 ? QStringLiteral("　今日の復習 %1回").arg(s.reviewGames) : QString()) +
        (s.learningGames > 0 ? QStringLiteral("　学習モード %1回").arg(s.learningGames) : QString());
    lblSummary->setText(QStringLiteral("通常ゲーム %1回　全問正解 %2回　リトライ %3回　苦手練習 %4回%8\n"
                                       "1ゲームの平均間違い %5（直近%6ゲーム %7）")
                            .arg(s.normalGames)
                            .arg(s.perfectGames)
                            .arg(s.retryGames)
                            .arg(s.practiceGames)
                            .arg(averageText(s.averageMisses))
                            .arg(Record::RecentGames)
                            .arg(averageText(s.recentAverageMisses))
                            .arg(reviews));
    // Games not yet written to the results file add a third line.
    if (s.pendingGames > 0)
        lblSummary->setText(
            lblSummary->text() +
            QStringLiteral("\n（うち%1回はまだ成績ファイルに書き込まれていません）").arg(s.pendingGames));
}

void FrmNigate::fillTable()
{
    // Rows stay in place (table order); the proxy sorts them.
    const bool fresh = m_model->rowCount() != m_stats.towns.size();
    // Rows are only recreated when the count changed. Otherwise each existing item is rewritten in
    // place, so the proxy's sort order and the current row survive a change of player.
    if (fresh)
        m_model->setRowCount(m_stats.towns.size());
    for (int row = 0; row < m_stats.towns.size(); ++row) {
        const Record::TownMisses &town = m_stats.towns[row];
        // Each cell gets its text, its sort key and the town's id. A missing item is created on
        // first use.
        const auto set = [&](int column, const QVariant &text, const QVariant &key) {
            QStandardItem *item = m_model->item(row, column);
            if (!item) {
                item = new QStandardItem;
                m_model->setItem(row, column, item);
            }
            item->setData(text, Qt::DisplayRole);
            item->setData(key, SortRole);
            item->setData(town.id, IdRole);
        };
        set(NameColumn, town.name, town.id);
        set(ReadingColumn, town.reading, town.reading);
        set(MissesColumn, town.misses, town.misses);
        set(LastDateColumn, town.lastDateText,
            town.lastDate.isValid() ? QVariant(town.lastDate.toJulianDay())
                                    : QVariant(qint64(town.misses > 0 ? 0 : -1)));
        set(AnswerColumn, Record::answerText(town), Record::answerText(town));
        // A town without a state gets a default-constructed status.
        const Learn::TownStatus status = m_states.value(town.id);
        set(StateColumn, Learn::stateText(status), stateSortKey(status));
        m_model->item(row, MissesColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void FrmNigate::fillChart()
{
    QList<MissChart::Game> games;
    games.reserve(m_stats.normalGames.size());
    for (const Record::PlayedGame *game : m_stats.normalGames) {
        // A date that did not parse is shown as written in the log. Any time is added after it as
        // " H:mm".
        QString when =
            game->date.isValid() ? game->date.toString(QStringLiteral("yyyy/MM/dd")) : game->dateText;
        if (game->time.isValid())
            when += game->time.toString(QStringLiteral(" H:mm"));
        // Each point is a game's miss count with its date label. Only normal games are charted.
        games.append({int(game->misses.size()), when});
    }
    MissChart::show(chtMisses, games);
    // An empty chart says nothing; a line of text says why.
    stkChart->setCurrentWidget(games.isEmpty() ? static_cast<QWidget *>(lblNoGames) : chtMisses);
}

int FrmNigate::townOfRow(int row) const
{
    // A row of −1 means there is no current row, and it gives 0.
    return row < 0 ? 0 : m_sorted->index(row, NameColumn).data(IdRole).toInt();
}

void FrmNigate::selectRow(int id)
{
    // Looks up model row id − 1, so this relies on the town with id n sitting at index n − 1 of
    // m_stats.towns. When that row does not exist, the mapped index is invalid and nothing is
    // selected.
    const QModelIndex source = m_model->index(id - 1, NameColumn);
    const QModelIndex shown = m_sorted->mapFromSource(source);
    if (!shown.isValid())
        return;
    grdNigate->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    grdNigate->scrollTo(shown);
}

QList<Record::TownMisses> FrmNigate::shownRows() const
{
    QList<Record::TownMisses> rows;
    // Follows the proxy's order and goes back to the statistics by id. value() gives an empty
    // entry for an index out of range.
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        rows.append(m_stats.towns.value(townOfRow(row) - 1));
    return rows;
}

void FrmNigate::cmdExport_Click()
{
    // Under "全員" the class view exports its own table.
    if (!clsView->isHidden())
        return clsView->exportCsv();
    // Named for whose record of which prefecture, and when: a teacher
    // collects one from every pupil.
    const QString player = cboPlayer->currentText();
    ExportFile::save(m_program.services, this, QStringLiteral("書き出し"), QStringLiteral("csv"),
                     Record::missCsvName(player, m_set.title(), m_program.services.clock.now().date()), [&] {
                         // The byte order mark tells programs that guess the encoding that the
                         // Japanese text is UTF-8.
                         return ExportFile::Utf8Bom + Record::missCsv(shownRows(), player, m_set.title());
                     });
}

void FrmNigate::cmdPrint_Click()
{
    if (!clsView->isHidden())
        return clsView->savePdf();
    const QString player = cboPlayer->currentText();
    const QDate day = m_program.services.clock.now().date();
    // The page is built from what is on screen: the summary text, the rows in shown order and the
    // normal games for its chart.
    const PrintPages::Page page = PrintPages::recordPage(player, m_set.title(), day, lblSummary->text(),
                                                         shownRows(), m_stats.normalGames);
    ExportFile::save(m_program.services, this, QStringLiteral("印刷用PDF"), QStringLiteral("pdf"),
                     PrintPages::pdfName(Record::missCsvName(player, m_set.title(), day)),
                     [&] { return PrintPages::pdf(page); });
}

QList<PracticeTown> FrmNigate::practiceTowns() const
{
    QList<PracticeTown> towns;
    // With a memory of towns, the weakest now are chosen, up to PracticeSize of them. The indices
    // into m_townNames become marker numbers by adding 1.
    if (m_memories) {
        for (int i : Learn::weakestTowns(*m_memories, m_townNames, learningNow(), Record::PracticeSize))
            towns.append({i + 1, m_townNames[i]});
        return towns;
    }
    // Without a memory, the statistics choose, with the most missed first.
    for (const Record::TownMisses &town : Record::practiceTowns(m_stats))
        towns.append({town.id, town.name});
    return towns;
}

void FrmNigate::cmdPractice_Click()
{
    // The dialog is accepted, and the caller reads practiceChosen and practiceSet afterwards. Any
    // other way of closing leaves m_practice empty.
    m_practice = practiceTowns();
    m_practiceSet = m_set.id;
    accept();
}

void FrmNigate::readStates()
{
    // Everything is cleared first, so "全員" or a missing store leaves no memory, no states and no
    // label.
    m_memories.reset();
    m_states.clear();
    lblMemory->clear();
    lblMemory->hide();
    const QVariant player = cboPlayer->currentData();
    const Learn::TownMemoryStore *store = townMemory();
    if (!store || !player.isValid())
        return;
    m_memories = store->memories(player.toString(), m_set.id);
    const QDateTime now = learningNow();
    // States are keyed by marker number, i + 1, to match the town ids used by the table and the
    // map.
    for (int i = 0; i < m_townNames.size(); ++i)
        m_states.insert(i + 1, Learn::statusOf(m_memories->value(m_townNames[i]), now));
    // Said only where games of the log went into it.
    const QDateTime built = store->builtFromLog();
    // Only a game of this player and set whose date and time came before the store was built can
    // have gone into it. Games without a valid date are not counted.
    const bool fromLog = std::any_of(m_games.cbegin(), m_games.cend(), [&](const Record::PlayedGame &game) {
        return game.player == player.toString() && game.set == m_set.id && game.date.isValid() &&
               QDateTime(game.date, game.time) < built;
    });
    if (fromLog)
        lblMemory->setText(QStringLiteral("覚え具合は%1に結果ファイルから作りました。")
                               .arg(built.toString(QStringLiteral("yyyy/MM/dd"))));
    lblMemory->setVisible(fromLog);
}
