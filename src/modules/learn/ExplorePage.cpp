/*
 * Lets the player browse a set's towns on a TownMap beside a list with one row per town in layout
 * order, so row i is town i, and a search box that hides the rows it does not match. The list and
 * the map select each other: a list row selects the town and centres the map on it, while a click
 * on the map selects the row without moving the map, and m_followingMap tells the two paths apart.
 * Names are matched as typed; readings are matched in a folded form with long vowels shortened, on
 * both sides alike.
 */
#include "modules/learn/ExplorePage.h"

#include "learn/Reading.h"
#include "learn/Romaji.h"
#include "modules/learn/TownMap.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The vowel a hiragana ends in, or none.
QChar vowelOf(QChar kana)
{
    // Each string holds the hiragana, small ones included, whose vowel is the one at the same
    // place in vowels; a kana in none of them, such as ん or っ, has no vowel.
    static const QString rows[] = {
        QStringLiteral("あかがさざただなはばぱまやらわぁゃ"), QStringLiteral("いきぎしじちぢにひびぴみりぃ"),
        QStringLiteral("うくぐすずつづぬふぶぷむゆるぅゅ"), QStringLiteral("えけげせぜてでねへべぺめれぇ"),
        QStringLiteral("おこごそぞとどのほぼぽもよろをぉょ")};
    const char vowels[] = "aiueo";
    for (int i = 0; i < 5; ++i)
        if (rows[i].contains(kana))
            return QLatin1Char(vowels[i]);
    return QChar();
}

// Long vowels as romaji written without marks spells them: おお and おう as
// お, うう as う, so that "osaka" finds おおさか and "koriyama" こおりやま.
QString shortVowels(const QString &kana)
{
    QString out;
    for (const QChar c : kana) {
        // The vowel is that of the last kana kept, so a run collapses: in おおお the second and third
        // お both follow the first. Example: とうきょう gives ときょ, since one う follows と and the other
        // follows ょ.
        const QChar before = out.isEmpty() ? QChar() : vowelOf(out.back());
        const bool lengthens =
            (c == QChar(0x3046) && (before == QLatin1Char('o') || before == QLatin1Char('u'))) ||
            (c == QChar(0x304A) && before == QLatin1Char('o'));
        if (!lengthens)
            out += c;
    }
    return out;
}

// The form a reading is searched in.
QString searchForm(const QString &reading)
{
    // Used on the towns' readings and on the search alike, so both lose the same vowels and still
    // match.
    return shortVowels(Learn::foldedReading(reading));
}

// Romaji still being typed ends in letters that are no kana yet; the kana
// before them already narrow the search.
QString kanaPart(const QString &search)
{
    QString kana = Learn::toKana(search.trimmed(), false);
    // Trailing ASCII letters that the conversion left as they were are dropped one at a time; any
    // kana or other character stops the loop.
    while (!kana.isEmpty() && kana.back().isLetter() && kana.back().unicode() < 0x80)
        kana.chop(1);
    return searchForm(kana);
}

} // namespace

ExplorePage::ExplorePage(std::shared_ptr<const Atlas::Layout> layout, QWidget *parent)
    : QWidget(parent)
    , m_layout(std::move(layout))
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchBox"));
    m_search->setPlaceholderText(QStringLiteral("名前・よみで探す（ローマ字でも）"));
    m_search->setClearButtonEnabled(true);
    m_found = new QLabel(this);
    m_found->setObjectName(QStringLiteral("foundLabel"));

    m_labels = new QButtonGroup(this);
    auto *labelRow = new QHBoxLayout;
    labelRow->addWidget(new QLabel(QStringLiteral("地図の表示:"), this));
    const std::pair<const char *, TownMap::Labels> choices[] = {{"名前", TownMap::Labels::Names},
                                                                {"よみ", TownMap::Labels::Readings},
                                                                {"両方", TownMap::Labels::Both}};
    const char *names[] = {"namesButton", "readingsButton", "bothButton"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(choices[i].first), this);
        button->setObjectName(QString::fromLatin1(names[i]));
        // The button ids are the Labels values, so idClicked can cast an id straight back to a
        // Labels.
        m_labels->addButton(button, int(choices[i].second));
        labelRow->addWidget(button);
    }
    labelRow->addStretch();
    m_labels->button(int(TownMap::Labels::Names))->setChecked(true);

    m_map = new TownMap(this);
    m_map->setObjectName(QStringLiteral("townMap"));
    m_map->setAtlasLayout(m_layout);
    m_map->setLabels(TownMap::Labels::Names);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("townList"));
    m_list->setUniformItemSizes(true);
    // Rows are added in the layout's town order, and the rest of the page relies on row i being
    // town i; with no layout the list stays empty.
    if (m_layout)
        for (const Atlas::Town &town : m_layout->towns)
            m_list->addItem(QStringLiteral("%1（%2）").arg(town.name, town.reading));

    // Wide enough for the longest name with its reading.
    int widest = 0;
    for (int i = 0; i < m_list->count(); ++i)
        widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(m_list->item(i)->text()));
    // The frame on both sides, a vertical scroll bar's width and 12 pixels of slack are added to
    // the widest text, and the horizontal scroll bar is turned off.
    m_list->setMinimumWidth(widest + 2 * m_list->frameWidth() +
                            m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_search);
    sideLayout->addWidget(m_found);
    sideLayout->addWidget(m_list, 1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_map);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto *page = new QVBoxLayout(this);
    page->addLayout(labelRow);
    page->addWidget(splitter, 1);

    connect(m_labels, &QButtonGroup::idClicked, this,
            [this](int id) { m_map->setLabels(TownMap::Labels(id)); });
    connect(m_list, &QListWidget::currentRowChanged, this, &ExplorePage::selectFromList);
    connect(m_map, &TownMap::townClicked, this, &ExplorePage::selectFromMap);
    connect(m_search, &QLineEdit::textChanged, this, &ExplorePage::search);
    // Run once with no text so that the count label shows the number of towns.
    search(QString());
}

int ExplorePage::currentTown() const
{
    return m_list->currentRow();
}

QVector<int> ExplorePage::matches(const Atlas::Layout &layout, const QString &search)
{
    QVector<int> found;
    const QString text = search.trimmed();
    const QString kana = kanaPart(text);
    for (int i = 0; i < layout.towns.size(); ++i) {
        const Atlas::Town &town = layout.towns[i];
        // The kana part is tested only when it is not empty, since every string contains the empty
        // string and every town would match. A town read おおさか is searched as おさか, so any kana part
        // that shortens to a piece of おさか finds it.
        if (text.isEmpty() || town.name.contains(text) ||
            (!kana.isEmpty() && searchForm(town.reading).contains(kana)))
            found.append(i);
    }
    return found;
}

void ExplorePage::selectFromList(int row)
{
    m_map->setSelectedTown(row);
    // A row of -1 still clears the map's selection; the map is centred only when the row was
    // chosen here, not when it follows a click on the map.
    if (row >= 0 && !m_followingMap)
        m_map->centreOn(row);
}

void ExplorePage::selectFromMap(int town)
{
    // A town the search hides is shown again: the map has no filter.
    if (QListWidgetItem *item = m_list->item(town); item && item->isHidden())
        m_search->clear();
    // setCurrentRow calls selectFromList at once through currentRowChanged; the flag set around
    // the call keeps the map from being centred on the town just clicked.
    m_followingMap = true;
    m_list->setCurrentRow(town);
    m_followingMap = false;
    if (QListWidgetItem *item = m_list->item(town))
        m_list->scrollToItem(item);
}

void ExplorePage::search(const QString &text)
{
    if (!m_layout)
        return;
    const QVector<int> found = matches(*m_layout, text);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setHidden(!found.contains(i));
    // With an empty search every row is shown and the current row is left as it is.
    if (text.trimmed().isEmpty()) {
        m_found->setText(QStringLiteral("%1 市区町村").arg(m_layout->towns.size()));
        return;
    }
    m_found->setText(found.isEmpty() ? QStringLiteral("見つかりません")
                                     : QStringLiteral("%1 件").arg(found.size()));
    // The first found is shown at once, as one types.
    if (!found.isEmpty() && m_list->currentRow() != found.first())
        m_list->setCurrentRow(found.first());
}
