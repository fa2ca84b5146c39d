#pragma once

#include "map/MapScene.h"
#include "record/MissStatistics.h"

#include <QPixmap>
#include <QWidget>

// The game map with a circle at each municipality's marker place, larger and
// redder the more often it was missed, a legend, and one selected circle.
class NigateMap : public QWidget
{
    Q_OBJECT

  public:
    explicit NigateMap(QWidget *parent = nullptr);

    // The map picture of the program folder, the sharper one on dense screens.
    void LoadPicture(const QString &folder);
    void setTowns(const QList<Record::TownMisses> &towns);
    void setSelectedTown(int id);
    int selectedTown() const { return m_selected; }

    // The circle of a municipality in widget pixels, and the one under a point (0 for none).
    QRectF circle(int id) const;
    int townAt(const QPointF &at) const;
    QString toolTipAt(const QPointF &at) const;

    static constexpr double Scale = 0.75;

  signals:
    void townClicked(int id);

  protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    double radius(int misses) const;
    QColor colour(int misses) const;
    void drawLegend(class QPainter &painter) const;

    MapScene m_scene; // the marker places
    QPixmap m_picture;
    QList<Record::TownMisses> m_towns;
    int m_maxMisses = 0;
    int m_selected = 0;
};
