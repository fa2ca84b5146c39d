#pragma once

#include "atlas/Atlas.h"
#include "learn/LabelPlacement.h"

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

#include <memory>

class QToolButton;

// A set's towns drawn as shapes at any size and zoom, for learning: labels,
// fills, a selection, flashes; zoomed by wheel, keys and pinch, panned by
// dragging and arrow keys; a town is found under a point by its shape.
class TownMap : public QWidget
{
    Q_OBJECT

  public:
    explicit TownMap(QWidget *parent = nullptr);
    ~TownMap() override;

    void setAtlasLayout(std::shared_ptr<const Atlas::Layout> layout); // fits the whole set
    std::shared_ptr<const Atlas::Layout> atlasLayout() const;
    enum class Labels { None, Names, Readings, Both };
    Q_ENUM(Labels)
    void setLabels(Labels labels); // town labels drawn on the map (None for the find game)
    // town = index into layout->towns; overrides its palette fill
    void setTownFill(int town, const QColor &fill);
    void clearTownFills();
    void setSelectedTown(int town); // highlighted outline; -1 for none
    void centreOn(int town);        // pans (zooming in if needed) so the town is in view
    void flashTown(int town, const QString &text, int msecs = 1500); // flashes the town with a text on it
    void blinkTown(int town, int msecs = 3000); // blinks it (the right answer after three wrong clicks)
    void fitAll();                              // the whole set in view
    // widget coordinates; -1 where no town; by shape, insets included
    int townAt(const QPoint &pos) const;
    QPoint townCentre(int town) const; // a widget point inside the town (for tests and end-to-end)

    // Whether hovering a town tells its name and reading (not while the
    // player is asked to find it).
    void setNameTips(bool on) { m_nameTips = on; }
    bool nameTips() const { return m_nameTips; }
    Labels labels() const { return m_labels; }
    int selectedTown() const { return m_selected; }
    int flashingTown() const { return m_flash.town; } // -1 once over
    int blinkingTown() const { return m_blink.town; }
    // Widget pixels per picture pixel, and that of the whole set in view.
    double zoom() const { return m_scale; }
    double fitZoom() const;
    // Zooms by a factor about a widget point, as the wheel does.
    void zoomBy(double factor, const QPointF &about);
    // Moves the map by widget pixels, as dragging does.
    void panBy(const QPointF &delta);
    // Between widget pixels and the layout's picture pixels.
    QPointF toWidget(const QPointF &picture) const;
    QPointF toPicture(const QPointF &widget) const;
    // Where a town's label is drawn, in widget pixels; empty where it has none.
    QRectF labelBox(int town) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void townClicked(int town); // a click or tap (not the end of a drag)
    void townHovered(int town); // -1 when leaving towns

  protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    struct Animation
    {
        int town = -1;
        QString text;
        int msecs = 0;
        QElapsedTimer clock;
        bool on() const;
    };

    QRectF setBounds() const;
    static QRectF boundsOf(const Atlas::Layout *layout);
    void setView(double scale, const QPointF &offset);
    void clampView();
    void hover(int town);
    void tick();
    QString tipFor(int town) const;

    // Paths at the current zoom (pan is a translation of the painter), so
    // that a pan frame transforms nothing.
    void ensureScaled() const;
    void ensureLabels() const;
    QSizeF labelSize(int town) const;
    void drawLabels(class QPainter &painter, const QRectF &area) const;
    QImage renderTile(int x, int y, qreal ratio) const;
    void drawMap(QPainter &painter, const QRectF &area) const;
    void drawOverlays(QPainter &painter) const;
    void forgetTiles();
    void forgetTilesOf(int town);
    void drawLabel(QPainter &painter, int town, const QRectF &box) const;
    void drawAnimations(QPainter &painter) const;

    std::shared_ptr<const Atlas::Layout> m_layout;
    std::unique_ptr<Learn::LabelPlacer> m_placer;
    Labels m_labels = Labels::None;
    QHash<int, QColor> m_fills;
    int m_selected = -1;
    int m_hovered = -1;
    bool m_nameTips = true;
    Animation m_flash;
    Animation m_blink;
    QTimer m_animationTimer;
    QTimer m_zooming; // running while zoom steps follow each other

    QRectF m_bounds = boundsOf(nullptr);
    double m_scale = 1;
    QPointF m_offset;
    bool m_followsFit = true; // until the player moves the map, a resize fits it again

    QPoint m_pressAt;
    QPointF m_lastDrag;
    bool m_pressed = false;
    bool m_dragging = false;
    double m_pinchStart = 1;

    QToolButton *m_fitButton = nullptr;

    mutable double m_scaledFor = 0;
    mutable QVector<QPainterPath> m_scaledShapes;
    mutable QVector<QRectF> m_scaledBounds;
    mutable QVector<QPainterPath> m_scaledNeighbours;
    mutable QVector<QRectF> m_neighbourBounds;
    mutable double m_labelsFor = 0;
    mutable QVector<Learn::LabelPlace> m_places; // in picture pixels
    mutable QHash<qint64, QImage> m_tiles;       // of the map at this zoom, by column and row
    qreal m_tileRatio = 0;
};
