// The explore page: its list and its map choose the same town whichever is
// used, the search finds towns by name and by reading typed in kana or
// romaji, and the labels follow the toggle.
#include "atlas/Atlas.h"
#include "modules/learn/ExplorePage.h"
#include "modules/learn/TownMap.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

namespace {

// The layout for set "07" is loaded once per run through a function-local static and shared by
// every test. A load failure stops the whole run with the error text.
std::shared_ptr<const Atlas::Layout> fukushima()
{
    static const std::shared_ptr<const Atlas::Layout> layout = [] {
        QString error;
        std::optional<Atlas::Layout> laid =
            Atlas::layout(QStringLiteral(ZUNKERA_PROGRAM_DIR "/japan.atlas"), QStringLiteral("07"), &error);
        if (!laid)
            qFatal("%s", qPrintable(error));
        return std::make_shared<const Atlas::Layout>(std::move(*laid));
    }();
    return layout;
}

// The index into towns is also the list row and the map's town number, as listInCodeOrder and
// listAndMapChooseEachOther rely on. A name that is not found gives -1.
int townNamed(const QString &name)
{
    const QVector<Atlas::Town> &towns = fukushima()->towns;
    for (int i = 0; i < towns.size(); ++i)
        if (towns[i].name == name)
            return i;
    return -1;
}

// The search hides rows rather than removing them, so only the rows that are not hidden count as
// shown.
QStringList shownRows(const QListWidget &list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        if (!list.item(i)->isHidden())
            rows << list.item(i)->text();
    return rows;
}

// Integer halves of the widget size; townAt reads which town lies under that point.
QPoint mapMiddle(const TownMap &map)
{
    return QPoint(map.width() / 2, map.height() / 2);
}

} // namespace

class TestExplore : public QObject
{
    Q_OBJECT

  private slots:
    void listInCodeOrder();
    void listAndMapChooseEachOther();
    void search_data();
    void search();
    void typedSearchShowsTheTown();
    void labelToggle();
};

void TestExplore::listInCodeOrder()
{
    ExplorePage page(fukushima());
    const QVector<Atlas::Town> &towns = fukushima()->towns;
    // One row per town, with codes strictly increasing, so row i is towns[i].
    QCOMPARE(page.townList()->count(), int(towns.size()));
    for (int i = 1; i < towns.size(); ++i)
        QVERIFY(towns[i - 1].code < towns[i].code);
    QCOMPARE(page.townList()->item(0)->text(),
             QStringLiteral("%1（%2）").arg(towns[0].name, towns[0].reading));
    // Nothing is chosen until a row or a town is picked.
    QCOMPARE(page.currentTown(), -1);
    QCOMPARE(page.map()->selectedTown(), -1);
}

void TestExplore::listAndMapChooseEachOther()
{
    ExplorePage page(fukushima());
    page.resize(1000, 700);
    page.show();
    // The map needs a real, exposed size before townAt and townCentre give meaningful points.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    TownMap *map = page.map();
    QListWidget *list = page.townList();

    // A row chosen in the list: the town outlined and brought to the middle.
    for (const QString &name :
         {QStringLiteral("福島市"), QStringLiteral("三春町"), QStringLiteral("檜枝岐村")}) {
        const int town = townNamed(name);
        list->setCurrentRow(town);
        QCOMPARE(map->selectedTown(), town);
        // Choosing a row centres the map on the town, so the widget's middle lies inside it.
        QVERIFY2(map->townAt(mapMiddle(*map)) == town, qPrintable(name));
    }

    // A town clicked on the map: its row chosen, the map left where it is.
    map->fitAll();
    for (const QString &name : {QStringLiteral("会津若松市"), QStringLiteral("いわき市")}) {
        const int town = townNamed(name);
        const QPoint at = map->townCentre(town);
        QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(list->currentRow(), town);
        QCOMPARE(map->selectedTown(), town);
        QCOMPARE(map->townCentre(town), at);
        QCOMPARE(map->zoom(), map->fitZoom());
    }

    // A town the search hides, clicked on the map, comes back into the list.
    page.searchBox()->setText(QStringLiteral("いわき"));
    const int hidden = townNamed(QStringLiteral("相馬市"));
    QVERIFY(list->item(hidden)->isHidden());
    map->fitAll();
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->townCentre(hidden));
    QCOMPARE(list->currentRow(), hidden);
    QVERIFY(!list->item(hidden)->isHidden());
}

void TestExplore::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("narrowed"); // fewer than every town

    // Each case gives the text typed and the expected name of the lowest-index match. "nothing"
    // expects an empty list, and so also fewer than every town; empty text returns every town, led
    // by towns[0].
    const struct
    {
        const char *tag, *text, *first;
        bool narrowed;
    } cases[] = {
        {"romaji", "aizu", "会津若松市", true},
        {"romaji in capitals", "AIZU", "会津若松市", true},
        {"romaji, unfinished syllable", "aiz", "会津若松市", true},
        {"romaji, kunrei", "hukusima", "福島市", true},
        {"romaji, hepburn", "fukushima", "福島市", true},
        {"romaji, double consonant", "kitashiobara", "北塩原村", true},
        {"romaji, long vowel unmarked", "koriyama", "郡山市", true},
        {"romaji, long vowel spelled out", "kooriyama", "郡山市", true},
        {"romaji, ou unmarked", "soma", "相馬市", true},
        {"hiragana with づ", "あいづ", "会津若松市", true},
        {"hiragana as heard, ず", "あいず", "会津若松市", true},
        {"katakana", "アイヅ", "会津若松市", true},
        {"name", "会津", "会津若松市", true},
        {"part of a name", "若松", "会津若松市", true},
        {"inside a reading", "wakamatsu", "会津若松市", true},
        {"spaces around", "  iwaki ", "いわき市", true},
        {"nothing", "xyzzy", "", true},
        {"empty: every town", "", "福島市", false},
    };
    for (const auto &c : cases)
        QTest::newRow(c.tag) << QString::fromUtf8(c.text) << QString::fromUtf8(c.first) << c.narrowed;
}

void TestExplore::search()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(bool, narrowed);
    // The result holds indexes into towns, in strictly increasing order as the loop below checks,
    // so found.first() is the earliest match.
    const QVector<int> found = ExplorePage::matches(*fukushima(), text);
    QCOMPARE(found.isEmpty() ? QString() : fukushima()->towns[found.first()].name, first);
    QCOMPARE(found.size() < fukushima()->towns.size(), narrowed);
    for (int i = 1; i < found.size(); ++i)
        QVERIFY(found[i - 1] < found[i]);
}

// Typed key by key, as without an input method: the list narrows, and the
// first town found is chosen and shown on the map at once.
void TestExplore::typedSearchShowsTheTown()
{
    ExplorePage page(fukushima());
    page.resize(1000, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // keyClicks sends one key event per character. Comparing the text afterwards shows that no
    // input method changed what was typed.
    QTest::keyClicks(page.searchBox(), QStringLiteral("aizu"));
    QCOMPARE(page.searchBox()->text(), QStringLiteral("aizu"));
    const int town = townNamed(QStringLiteral("会津若松市"));
    QCOMPARE(page.currentTown(), town);
    QCOMPARE(page.map()->selectedTown(), town);
    QCOMPARE(page.map()->townAt(mapMiddle(*page.map())), town);
    const QStringList rows = shownRows(*page.townList());
    // Every row still shown has the reading あいづ, so the romaji "aizu" matched through readings.
    QVERIFY(rows.size() >= 3);
    for (const QString &row : rows)
        QVERIFY2(row.contains(QStringLiteral("あいづ")), qPrintable(row));

    // Cleared: every town listed again, the choice kept.
    page.searchBox()->clear();
    // Clearing the search unhides every row but leaves the chosen town as it was.
    QCOMPARE(shownRows(*page.townList()).size(), int(fukushima()->towns.size()));
    QCOMPARE(page.currentTown(), town);
}

void TestExplore::labelToggle()
{
    ExplorePage page(fukushima());
    // Names is the default. Returning to it at the end shows the toggle also works back to its
    // first setting.
    QCOMPARE(page.map()->labels(), TownMap::Labels::Names);
    page.findChild<QRadioButton *>(QStringLiteral("readingsButton"))->click();
    QCOMPARE(page.map()->labels(), TownMap::Labels::Readings);
    page.findChild<QRadioButton *>(QStringLiteral("bothButton"))->click();
    QCOMPARE(page.map()->labels(), TownMap::Labels::Both);
    page.findChild<QRadioButton *>(QStringLiteral("namesButton"))->click();
    QCOMPARE(page.map()->labels(), TownMap::Labels::Names);
}

QTEST_MAIN(TestExplore)
#include "tst_explore.moc"
