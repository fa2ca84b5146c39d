#pragma once

#include "atlas/Atlas.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class TownMap;

// Looking at a set's towns before being asked them: the map with every name
// that fits, a list of the towns in code order that follows the map and leads
// it, and a search by name or reading (hiragana, katakana or romaji). Nothing
// is scored or logged.
class ExplorePage : public QWidget
{
    Q_OBJECT

  public:
    explicit ExplorePage(std::shared_ptr<const Atlas::Layout> layout, QWidget *parent = nullptr);

    TownMap *map() const { return m_map; }
    QListWidget *townList() const { return m_list; }
    QLineEdit *searchBox() const { return m_search; }
    // The chosen town, -1 for none.
    int currentTown() const;
    // The towns a search finds, in code order; every town for an empty one.
    static QVector<int> matches(const Atlas::Layout &layout, const QString &search);

  private:
    void selectFromList(int row);
    void selectFromMap(int town);
    void search(const QString &text);

    std::shared_ptr<const Atlas::Layout> m_layout;
    TownMap *m_map = nullptr;
    QListWidget *m_list = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_found = nullptr;
    QButtonGroup *m_labels = nullptr;
    bool m_followingMap = false; // a row chosen on the map: the map stays where it is
};
