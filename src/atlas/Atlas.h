#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>

#include <optional>

// Every prefecture as a question set: the names, readings and boundaries of
// its municipalities, laid out for the map box. Pure: no widget in sight.
namespace Atlas {

// Where the map box shows a set: a 652 x 652 picture of which the top 539
// rows are visible, in logical pixels.
constexpr int PictureSize = 652;
constexpr int VisibleHeight = 539;

// One entry of the prefecture menu. Hokkaido is four sets, every other
// prefecture one; the list is fixed and needs no data file.
struct SetInfo
{
    QString id;         // "13" for 東京都; "01a".."01d" for Hokkaido's four regions
    QString title;      // "東京都", "北海道（道東）": the menu text and the caption prefix
    QString region;     // "北海道", "東北", "関東", "中部", "近畿", "中国", "四国", "九州・沖縄"
    int prefecture = 0; // 1..47
};

// The 50 sets in menu order: by region, then by prefecture code.
const QVector<SetInfo> &sets();
const SetInfo *findSet(const QString &id);

struct Town
{
    QString code;    // five-digit local-government code
    QString name;    // exactly as in the municipality list
    QString reading; // hiragana, type suffix included
};

// A framed inset or zoom: land drawn at its own scale inside a frame.
struct Panel
{
    QRectF frame; // logical pixels in the picture
    bool framed = false;
    bool zoom = false; // a magnified part of the main map, not islands moved aside
    QRectF source;     // for a zoom: the part of the main map it magnifies
    QString label;     // "伊豆諸島"; a zoom's starts with its letter: "A 那覇周辺（拡大）"
    QRectF labelBox;   // inside the frame, clear of every marker
    QString letter;    // a zoom's, also written at its source
    QRectF letterBox;  // beside the source, clear of every marker
    double scale = 0;  // pixels per kilometre
    int scaleKm = 0;   // the length of its scale bar; 0 when drawn at the main map's scale
    QRectF scaleBox;   // the bar and its figure, inside the frame, clear of every marker
};

// A laid-out set, ready to draw and to ask.
struct Layout
{
    SetInfo set;
    QVector<Town> towns;              // in code order; marker i + 1 is towns[i]
    QVector<QRect> markers;           // marker boxes in twips (15 per logical pixel) in the picture
    QVector<QColor> markerFills;      // one per marker
    QVector<QPainterPath> shapes;     // per town, in picture pixels (all its pieces, in every panel)
    QVector<int> fills;               // per town, an index into palette(): neighbours differ
    QVector<QPainterPath> neighbours; // neighbouring land, grey
    QVector<Panel> panels;            // insets and zooms, framed
    double scale = 0;                 // the main map's, pixels per kilometre
    int movedMarkers = 0;             // markers moved off their marker place to keep them apart
};

const QVector<QColor> &palette();

// Reads the compact boundary file (the program folder's "japan.atlas") and
// lays out one set. On failure returns nothing and says why in error.
std::optional<Layout> layout(const QString &atlasFile, const QString &setId, QString *error);

// The names and readings of every municipality of one prefecture, in code
// order, from the same file; cheap (no boundaries are decoded).
std::optional<QVector<Town>> towns(const QString &atlasFile, int prefecture, QString *error);

} // namespace Atlas
