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

// The centre of a marker in the client area and its fill colour.
QPoint markerCentre(int index);
QRgb markerFill(int index);
bool nearColour(QRgb a, QRgb b);

// Empty when the area of the client that shows the map (the client's
// height of it) matches the picture pixel for pixel, but for at most a few
// markers and a jet: a picture drawn at another resolution shows there as
// changed edges everywhere. scale is the screen's pixels per program pixel.
QString checkMapPicture(const QImage &screen, QPoint origin, const QImage &picture, int scale);
