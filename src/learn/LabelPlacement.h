#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <optional>
#include <utility>

namespace Learn {

// Where one town's label went.
struct LabelPlace
{
    enum Kind { Hidden, Inside, Outside };
    Kind kind = Hidden;
    QRectF box;     // where the text goes
    QPointF anchor; // inside the town: where an outside label's leader line starts
};

// Puts town labels on a map so that none overlaps another: inside its town
// where the box fits, otherwise beside it with a leader line, otherwise not
// at all (a small town's label shows once the map is zoomed far enough for it
// to fit). Everything is in one coordinate space, the map's; the boxes' sizes
// are given in it, so that a zoomed map asks with smaller boxes.
class LabelPlacer
{
  public:
    // One area per town (all its pieces).
    explicit LabelPlacer(const QVector<QPainterPath> &areas);

    int count() const { return int(m_towns.size()); }
    // A point well inside the town's largest piece, away from its borders:
    // where its name reads as its own. For an empty area, a null point.
    QPointF anchor(int town) const;
    // The bounding box of that piece.
    QRectF mainPiece(int town) const;

    // sizes: one per town, an empty size for a town that gets no label.
    // obstacles: boxes no label may cover (the notes of insets).
    // bounds: labels stay inside it. reach: how far from its town an outside
    // label may go. frames: insets; a label stays on the same side of a
    // frame as its town's anchor.
    QVector<LabelPlace> place(const QVector<QSizeF> &sizes, const QVector<QRectF> &obstacles,
                              const QRectF &bounds, double reach, const QVector<QRectF> &frames = {}) const;

  private:
    struct Edge
    {
        QPointF a, b;
    };
    struct Town
    {
        QPainterPath area;
        QVector<Edge> edges;
        QRectF bounds;
        QRectF main;
        QPointF anchor;
        double size = 0; // the area of its pieces: large towns choose first
    };
    static QVector<std::pair<double, double>> spans(const Town &town, double y);
    std::optional<QRectF> insideBox(const Town &town, const QSizeF &size) const;
    static QPointF centreOf(const Town &town);

    QVector<Town> m_towns;
};

} // namespace Learn
