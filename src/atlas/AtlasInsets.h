#pragma once

#include <QRectF>
#include <QStringList>
#include <QVector>

#include <optional>

// How each set is arranged in the picture: written by hand, looked at on the
// screenshots of every set, proven by the layout test.
namespace Atlas {

// In degrees.
struct GeoBox
{
    double west, south, east, north;
};

struct PanelPlan
{
    QRectF frame;      // where in the picture, logical pixels
    QStringList towns; // an inset shows only these; a zoom takes their markers
    bool zoom = false;
    std::optional<GeoBox> box; // what to show; else all that the towns cover
    QString label;             // its name as atlases give it; a zoom's is the area's
    double scale = 0;          // pixels per kilometre at most, so that islands side by side compare
};

struct SetPlan
{
    QRectF main;                   // where the main map is fitted
    std::optional<GeoBox> mainBox; // what the main map shows; else its towns
    QVector<PanelPlan> panels;
};

SetPlan setPlan(const QString &setId);

} // namespace Atlas
