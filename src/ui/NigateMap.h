#pragma once

#include "learn/TownStates.h"
#include "map/AtlasPicture.h"
#include "map/MapScene.h"
#include "record/MissStatistics.h"

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <optional>

// The game map with a circle at each municipality's marker place, larger and
// redder the more often it was missed, or coloured by the state of its
// memory; a legend, and one selected circle.
class NigateMap : public QWidget
{
    Q_OBJECT

  public:
    explicit NigateMap(QWidget *parent = nullptr);

    // The map picture of the program folder; the sharper one is drawn where
    // the map is shown larger than the picture's own pixels.
    void LoadPicture(const QString &folder);
    // A laid-out set's map and marker places instead; draw paints its picture
    // (drawAtlasIdMap tells which municipality each pixel shows).
    using AtlasDrawing = QImage (*)(const Atlas::Layout &, qreal);
    void showAtlasMap(std::shared_ptr<const Atlas::Layout> layout, AtlasDrawing draw = drawAtlasMap);
    void setTowns(const QList<Record::TownMisses> &towns);
    void setSelectedTown(int id);
    // Each town's state of memory, by marker number; shown in place of the
    // misses while showStates is on.
    void setStates(const QHash<int, Learn::TownStatus> &states);
    void setShowStates(bool on);
    bool showsStates() const { return m_showStates; }
    int selectedTown() const { return m_selected; }

    // The circle of a municipality in widget pixels, and the one under a point (0 for none).
    QRectF circle(int id) const;
    int townAt(const QPointF &at) const;
    QString toolTipAt(const QPointF &at) const;
    // Where the map picture is drawn: as large as the widget allows, centred.
    QRectF mapRect() const;
    // Where the legend of the circles is drawn: on no circle where there is room.
    QRectF legendRect() const;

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
    double townRadius(const Record::TownMisses &town) const;
    QColor townColour(const Record::TownMisses &town) const;
    struct LegendEntry
    {
        double radius;
        QColor colour;
        QString text;
    };
    QList<LegendEntry> legendEntries() const;
    struct Legend
    {
        QRectF box;
        bool across = false; // in one line rather than a column
    };
    struct Arrangement
    {
        QRectF map;
        Legend legend;
    };
    // The map and its legend in a widget of that size; cached for the widget's.
    Arrangement arrange(const QSizeF &room) const;
    const Arrangement &arranged() const;
    void forgetArrangement();
    // A place on the map that covers no circle, if there is one.
    std::optional<Legend> legendOnMap(const QRectF &map, const QSizeF &room) const;
    int legendStripHeight() const;
    QSizeF legendSize(bool across) const;
    // In picture pixels.
    QPointF markerCentre(int id) const;
    QString legendTitle() const;
    void drawLegend(class QPainter &painter) const;

    MapScene m_scene; // the marker places
    QPixmap m_picture;
    QString m_path;
    QPixmap m_sharp; // twice the resolution, loaded when first needed; null without its file
    bool m_sharpLoaded = false;
    std::shared_ptr<const Atlas::Layout> m_layout;
    AtlasDrawing m_draw = drawAtlasMap;
    QList<Record::TownMisses> m_towns;
    int m_maxMisses = 0;
    QHash<int, Learn::TownStatus> m_states;
    bool m_showStates = false;
    int m_selected = 0;
    mutable Arrangement m_arranged;
    mutable QSize m_arrangedFor; // the size m_arranged is for
};
