#include "ui/FrmNigate.h"

#include "app/AppError.h"
#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "record/MissCsv.h"
#include "ui/MissChart.h"
#include "ui/NigateMap.h"
#include "ui/WindowPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int SortRole = Qt::UserRole + 1;
constexpr int IdRole = Qt::UserRole + 2;
const QString ExportName = QStringLiteral("苦手分析.csv");
const QString MapCredit =
    QStringLiteral("出典: 「国土数値情報（行政区域データ）」（国土交通省）を加工して作成");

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
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QVariant a = left.data(SortRole), b = right.data(SortRole);
        const QPartialOrdering order = QVariant::compare(a, b);
        if (order != QPartialOrdering::Equivalent)
            return order == QPartialOrdering::Less;
        const bool ascending = left.data(IdRole).toInt() < right.data(IdRole).toInt();
        return sortOrder() == Qt::AscendingOrder ? ascending : !ascending;
    }
};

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
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    cboPlayer = new QComboBox(this);
    cboPlayer->setObjectName(QStringLiteral("cboPlayer"));
    auto *lblPlayer = new QLabel(QStringLiteral("プレイヤー(&N)"), this);
    lblPlayer->setBuddy(cboPlayer);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));

    picMap = new NigateMap(this);
    picMap->setObjectName(QStringLiteral("picMap"));
    auto *lblCredit = new QLabel(MapCredit, this);
    QFont small = lblCredit->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    lblCredit->setFont(small);

    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("市区町村"), QStringLiteral("間違い回数"),
                                        QStringLiteral("最後に間違えた日"), QStringLiteral("よくある誤答")});
    m_sorted = new TownSort(this);
    m_sorted->setSourceModel(m_model);
    grdNigate = new QTableView(this);
    grdNigate->setObjectName(QStringLiteral("grdNigate"));
    grdNigate->setModel(m_sorted);
    grdNigate->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdNigate->setSelectionMode(QAbstractItemView::SingleSelection);
    grdNigate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdNigate->setSortingEnabled(true);
    grdNigate->verticalHeader()->hide();
    grdNigate->horizontalHeader()->setStretchLastSection(true);
    grdNigate->setMinimumWidth(430);

    chtMisses = MissChart::create(this);
    chtMisses->setObjectName(QStringLiteral("chtMisses"));
    chtMisses->setFixedHeight(210);

    cmdExport = button(this, QStringLiteral("cmdExport"), QStringLiteral("書き出し(&E)"));
    cmdPractice = button(this, QStringLiteral("cmdPractice"), QStringLiteral("苦手を練習(&P)"));
    cmdPractice->setToolTip(
        QStringLiteral("間違いの多い市区町村（最大%1）を練習します").arg(Record::PracticeSize));
    cmdOK = button(this, QStringLiteral("cmdOK"), QStringLiteral("戻る"));

    auto *top = new QHBoxLayout;
    top->addWidget(lblPlayer);
    top->addWidget(cboPlayer);
    top->addSpacing(16);
    top->addWidget(lblSummary, 1);
    auto *mapColumn = new QVBoxLayout;
    mapColumn->addWidget(picMap);
    mapColumn->addWidget(lblCredit);
    mapColumn->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addLayout(mapColumn);
    middle->addWidget(grdNigate, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdPractice);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(chtMisses);
    layout->addLayout(buttons);

    connect(cboPlayer, &QComboBox::currentIndexChanged, this, [this] { cboPlayer_Change(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdPractice, &QPushButton::clicked, this, [this] { cmdPractice_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdNigate->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { picMap->setSelectedTown(townOfRow(current.row())); });
    connect(picMap, &NigateMap::townClicked, this, [this](int id) { selectRow(id); });
}

FrmNigate::~FrmNigate() = default;

void FrmNigate::Form_Load(QList<Record::PlayedGame> games, const QStringList &townNames)
{
    m_games = std::move(games);
    m_townNames = townNames;
    picMap->LoadPicture(m_program.app.AppFolder);

    const QString current = m_program.app.UserName;
    const QSignalBlocker filling(cboPlayer);
    cboPlayer->addItem(current, current);
    for (const QString &player : Record::players(m_games)) {
        if (player != current)
            cboPlayer->addItem(player, player);
    }
    cboPlayer->addItem(QStringLiteral("全員"));
    cboPlayer->setCurrentIndex(0);
    cboPlayer_Change();
    grdNigate->sortByColumn(MissesColumn, Qt::DescendingOrder);
    grdNigate->resizeColumnsToContents();

    adjustSize();
    // Placed as the results window is.
    WindowPlacement::centre(this, 500);
}

void FrmNigate::cboPlayer_Change()
{
    const QVariant player = cboPlayer->currentData();
    m_stats = Record::statistics(m_games, m_townNames,
                                 player.isValid() ? std::optional(player.toString()) : std::nullopt);
    fillSummary();
    fillTable();
    fillChart();
    picMap->setTowns(m_stats.towns);
    cmdPractice->setEnabled(!Record::practiceTowns(m_stats).isEmpty());
}

void FrmNigate::fillSummary()
{
    const Record::Summary &s = m_stats.summary;
    lblSummary->setText(QStringLiteral("通常ゲーム %1回　全問正解 %2回　リトライ %3回\n"
                                       "1ゲームの平均間違い %4（直近%5ゲーム %6）")
                            .arg(s.normalGames)
                            .arg(s.perfectGames)
                            .arg(s.retryGames)
                            .arg(averageText(s.averageMisses))
                            .arg(Record::RecentGames)
                            .arg(averageText(s.recentAverageMisses)));
}

void FrmNigate::fillTable()
{
    // Rows stay in place (table order); the proxy sorts them.
    const bool fresh = m_model->rowCount() != m_stats.towns.size();
    if (fresh)
        m_model->setRowCount(m_stats.towns.size());
    for (int row = 0; row < m_stats.towns.size(); ++row) {
        const Record::TownMisses &town = m_stats.towns[row];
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
        set(MissesColumn, town.misses, town.misses);
        set(LastDateColumn, town.lastDateText,
            town.lastDate.isValid() ? QVariant(town.lastDate.toJulianDay())
                                    : QVariant(qint64(town.misses > 0 ? 0 : -1)));
        set(AnswerColumn, Record::answerText(town), Record::answerText(town));
        m_model->item(row, MissesColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void FrmNigate::fillChart()
{
    QList<int> misses;
    misses.reserve(m_stats.normalGames.size());
    for (const auto &game : m_stats.normalGames)
        misses.append(int(game->misses.size()));
    MissChart::show(chtMisses, misses);
}

int FrmNigate::townOfRow(int row) const
{
    return row < 0 ? 0 : m_sorted->index(row, NameColumn).data(IdRole).toInt();
}

void FrmNigate::selectRow(int id)
{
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
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        rows.append(m_stats.towns.value(townOfRow(row) - 1));
    return rows;
}

QString FrmNigate::exportFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

void FrmNigate::cmdExport_Click()
{
    trap(m_program.services, this, [&] {
        QFileDialog dialog(this, QStringLiteral("書き出し"), exportFolder(),
                           QStringLiteral("CSV ファイル (*.csv)"));
        dialog.setObjectName(QStringLiteral("dlgExport"));
        // The same dialog everywhere, one that the tests can answer.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(ExportName);
        m_program.services.modal.showModal(dialog);
        if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString path = dialog.selectedFiles().constFirst();
        const QByteArray csv = Record::missCsv(shownRows());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit())
            throw Errors::fileAccess(path);
    });
}

void FrmNigate::cmdPractice_Click()
{
    m_practice.clear();
    for (const Record::TownMisses &town : Record::practiceTowns(m_stats))
        m_practice.append({town.id, town.name});
    accept();
}
