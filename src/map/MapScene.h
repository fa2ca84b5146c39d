#pragma once

#include "app/Int16.h"
#include "app/Slots.h"

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

#include <QVector>

#include <memory>
#include <vector>

class MapScene;

// Something drawn on the map. Position and size are held in whole twips by the
// program and read back exactly as last set; the map box only shows them.
class MapItem
{
public:
    MapItem(MapScene &scene, int left, int top, int width, int height);
    virtual ~MapItem() = default;

    Int16 Left() const { return m_left; }
    Int16 Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Visible() const { return m_visible; }
    QRect rect() const { return QRect(m_left, m_top, m_width, m_height); }

    void setLeft(long long left);
    void setTop(long long top);
    void Move(long long left, long long top);
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

private:
    void changed(const QRect &before);

    MapScene &m_scene;
    Int16 m_left;
    Int16 m_top;
    int m_width;
    int m_height;
    bool m_visible = true;
};

// A circle marker: a filled circle of diameter min(width, height) centred in
// its box, with a one-pixel outline.
class Marker : public MapItem
{
public:
    Marker(MapScene &scene, int index, int left, int top, int width, int height, QColor fill);
    int index() const { return m_index; }
    QColor FillColor() const { return m_fill; }
    QRect circle() const;

private:
    int m_index;
    QColor m_fill;
};

// A 32 x 32 jet picture in a 480 x 480 twip image control.
class Sprite : public MapItem
{
public:
    Sprite(MapScene &scene, QString name, QString picture, int left, int top);
    const QString &name() const { return m_name; }
    const QString &picture() const { return m_picture; }

private:
    QString m_name;
    QString m_picture;
};

// The contents of the map box: the markers of the question set (the specified
// set's 59 until told otherwise) and the four jet pictures.
class MapScene : public QObject
{
    Q_OBJECT

public:
    MapScene();
    ~MapScene() override;

    Marker &ShaAfurika(int index);
    const Marker &ShaAfurika(int index) const;
    int markerCount() const { return int(m_markers.size()); }
    // Markers from this index up are drawn under the jet pictures.
    int firstMarkerUnderPlanes() const { return m_firstUnderPlanes; }

    // Replaces every marker, all visible: the specified set's, or one per box
    // of a laid-out set (drawn over the jet pictures). Nothing may still refer
    // to the markers replaced.
    void useSpecifiedMarkers();
    void useMarkers(const QVector<QRect> &boxes, const QVector<QColor> &fills);

    Sprite imgPlane;
    Sprite imgPlaneL;
    Sprite imgFirePlane;
    Sprite imgFPL;

    // The specified set's markers.
    static constexpr int MarkerCount = 59;
    // Of those, markers with this index and higher are drawn under the jet pictures.
    static constexpr int FirstMarkerUnderPlanes = 48;

signals:
    // A rectangle of the map (in twips) must be drawn again.
    void areaChanged(const QRect &twips);

private:
    friend class MapItem;
    std::vector<std::unique_ptr<Marker>> m_markers;
    int m_firstUnderPlanes = FirstMarkerUnderPlanes;
};
