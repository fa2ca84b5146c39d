#pragma once

#include "map/MapScene.h"
#include "record/MissStatistics.h"

#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Atlas {
struct Layout;
}

// The game map with a circle at each municipality's marker place, larger and
// redder the more often it was missed, a legend, and one selected circle.
class NigateMap : public QWidget
{
    Q_OBJECT

  public:
    explicit NigateMap(QWidget *parent = nullptr);

    // The map picture of the program folder; the sharper one is drawn where
    // the map is shown larger than the picture's own pixels.
    void LoadPicture(const QString &folder);
    // A laid-out set's map and marker places instead.
    void showAtlasMap(std::shared_ptr<const Atlas::Layout> layout);
    void setTowns(const QList<Record::TownMisses> &towns);
    void setSelectedTown(int id);
    int selectedTown() const { return m_selected; }

    // The circle of a municipality in widget pixels, and the one under a point (0 for none).
    QRectF circle(int id) const;
    int townAt(const QPointF &at) const;
    QString toolTipAt(const QPointF &at) const;
    // Where the map picture is drawn: as large as the widget allows, centred.
    QRectF mapRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  signals:
    void townClicked(int id);

  protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    double scale() const;
    double radius(int misses) const;
    QColor colour(int misses) const;
    void drawLegend(class QPainter &painter) const;

    MapScene m_scene; // the marker places
    QPixmap m_picture;
    QString m_path;
    QPixmap m_sharp; // twice the resolution, loaded when first needed; null without its file
    bool m_sharpLoaded = false;
    std::shared_ptr<const Atlas::Layout> m_layout;
    QList<Record::TownMisses> m_towns;
    int m_maxMisses = 0;
    int m_selected = 0;
};
