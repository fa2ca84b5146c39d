#pragma once

#include <QImage>
#include <QPoint>
#include <QSet>
#include <QString>

// Checks the markers on a screenshot of the main window. origin is the top
// left of the client area on the screen; the map box lies there, holding the
// map picture at its own size. Markers in shown must show their fill colour
// at their centre; every other marker's spot must show the map picture.
// Returns what is wrong, or nothing.
QString checkMarkers(const QImage &screen, QPoint origin, const QSet<int> &shown, const QImage &map);

// Empty when the map box area shows no map: only the window's white.
QString checkMapHidden(const QImage &screen, QPoint origin);
