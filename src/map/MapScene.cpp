/*
 * Holds the map's markers and plane sprites in twips and reports every area that needs repainting
 * through areaChanged. MapItem keeps its position as 16-bit values. Each position setter records
 * the rectangle before the change and emits both the old and the new rectangle when the item is
 * visible and has moved. The markers come either from the built-in table or from boxes given by a
 * layout, and ShaAfurika looks them up by a 1-based index.
 */
#include "map/MapScene.h"

namespace {

// One built-in marker: its box in twips inside the map box and its fill colour.
struct MarkerDesign
{
    int left, top, width, height;
    QRgb fill;
};

constexpr QRgb Blue = 0x0000FF, LightBlue = 0x8080FF, PalePink = 0xFFC0C0, Pink = 0xFF80FF,
               Orange = 0xFF8000, Green = 0x00FF00, White = 0xFFFFFF, Black = 0x000000,
               Yellow = 0xFFFF00, Red = 0xFF0000, LightRed = 0xFF8080;

// Markers 1 to 59 in twips inside the map box.
constexpr MarkerDesign Markers[MapScene::MarkerCount] = {
    {6090, 1710, 270, 465, Blue},      {6645, 3045, 195, 390, Blue},
    {7140, 1770, 195, 300, Blue},      {6630, 1440, 195, 420, LightBlue},
    {6885, 1245, 195, 330, LightBlue}, {7200, 2640, 195, 390, LightBlue},
    {5835, 3315, 195, 300, PalePink},  {6285, 3525, 165, 300, Blue},
    {5805, 3990, 270, 345, Blue},      {5640, 4800, 210, 255, Blue},
    {7560, 3885, 225, 225, Blue},      {5925, 5205, 165, 150, Pink},
    {4380, 5160, 210, 225, Pink},      {6405, 5715, 255, 225, Orange},
    {6315, 5355, 150, 195, Orange},    {6855, 5280, 225, 285, Orange},
    {6285, 6000, 195, 375, Orange},    {7005, 5955, 240, 390, Orange},
    {6600, 3975, 165, 180, Green},     {7080, 4770, 195, 435, Green},
    {5430, 5880, 270, 390, Blue},      {4590, 5505, 285, 360, White},
    {5655, 5625, 180, 225, White},     {5985, 5670, 150, 270, White},
    {5895, 5415, 210, 210, White},     {5835, 6615, 300, 195, Black},
    {6360, 7440, 195, 255, Black},     {6660, 7125, 195, 390, Black},
    {6660, 6495, 195, 240, Black},     {4140, 3900, 225, 300, Blue},
    {3570, 2235, 255, 315, Blue},      {4305, 2535, 225, 270, Yellow},
    {2580, 2895, 195, 300, Yellow},    {4305, 3120, 195, 270, Yellow},
    {5040, 2985, 300, 255, Yellow},    {3345, 3165, 210, 300, Orange},
    {3750, 3270, 135, 150, Orange},    {2895, 4125, 195, 195, Orange},
    {2640, 3900, 165, 195, White},     {1845, 3960, 225, 255, White},
    {2565, 4905, 240, 240, White},     {3465, 4125, 195, 285, White},
    {3720, 5010, 270, 330, Red},       {1125, 6420, 270, 345, Red},
    {1110, 4950, 345, 315, Red},       {2370, 5835, 270, 420, Red},
    {8460, 1890, 270, 255, Blue},      {8595, 2760, 300, 270, Blue},
    {8715, 5310, 225, 180, White},     {8745, 4905, 225, 180, White},
    {8865, 4530, 225, 180, White},     {8130, 4725, 255, 210, White},
    {8760, 4230, 225, 180, White},     {8835, 3960, 225, 180, White},
    {8490, 3675, 210, 225, White},     {7920, 3600, 225, 180, White},
    {8460, 1455, 225, 180, LightRed},  {7770, 2760, 255, 270, LightRed},
    {8025, 5985, 240, 240, Blue},
};

// Every plane sprite is a 480-twip square.
constexpr int SpriteSize = 480;

} // namespace

MapItem::MapItem(MapScene &scene, int left, int top, int width, int height)
    : m_scene(scene), m_left(toInt16(left)), m_top(toInt16(top)), m_width(width), m_height(height)
{
}

void MapItem::setLeft(long long left)
{
    // The old rectangle is captured first, so the place the item leaves is repainted as well.
    const QRect before = rect();
    m_left = toInt16(left);
    changed(before);
}

void MapItem::setTop(long long top)
{
    const QRect before = rect();
    m_top = toInt16(top);
    changed(before);
}

void MapItem::Move(long long left, long long top)
{
    // Both coordinates change before a single changed call, giving one pair of repaints instead of
    // two.
    const Int16 newLeft = toInt16(left);
    const Int16 newTop = toInt16(top);
    const QRect before = rect();
    m_left = newLeft;
    m_top = newTop;
    changed(before);
}

void MapItem::setVisible(bool visible)
{
    // An unchanged visibility emits nothing; a change repaints the item's current rectangle,
    // whether it was just shown or just hidden.
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit m_scene.areaChanged(rect());
}

void MapItem::changed(const QRect &before)
{
    // A hidden item emits nothing when moved, since setVisible repaints its new place once it is
    // shown.
    if (!m_visible || before == rect())
        return;
    emit m_scene.areaChanged(before);
    emit m_scene.areaChanged(rect());
}

Marker::Marker(MapScene &scene, int index, int left, int top, int width, int height, QColor fill)
    : MapItem(scene, left, top, width, height), m_index(index), m_fill(fill)
{
}

QRect Marker::circle() const
{
    // The largest square that fits, centred. Example: 195 by 390 gives a 195 circle placed (390 -
    // 195) / 2 = 97 twips down.
    const int diameter = qMin(Width(), Height());
    return QRect(Left() + (Width() - diameter) / 2, Top() + (Height() - diameter) / 2, diameter,
                 diameter);
}

Sprite::Sprite(MapScene &scene, QString name, QString picture, int left, int top)
    : MapItem(scene, left, top, SpriteSize, SpriteSize), m_name(std::move(name)),
      m_picture(std::move(picture))
{
    // Sprites start hidden; launchFlight shows the chosen plane.
    hide();
}

MapScene::MapScene()
    : imgPlane(*this, QStringLiteral("imgPlane"), QStringLiteral(":/plane-right.png"), 1560, 1785),
      imgPlaneL(*this, QStringLiteral("imgPlaneL"), QStringLiteral(":/plane-left.png"), 855, 2400),
      imgFirePlane(*this, QStringLiteral("imgFirePlane"),
                   QStringLiteral(":/plane-right-burning.png"), 1260, 1095),
      imgFPL(*this, QStringLiteral("imgFPL"), QStringLiteral(":/plane-left-burning.png"), 600, 1560)
{
    useSpecifiedMarkers();
}

void MapScene::useSpecifiedMarkers()
{
    m_markers.clear();
    for (int i = 0; i < MarkerCount; ++i) {
        const MarkerDesign &d = Markers[i];
        m_markers.push_back(std::make_unique<Marker>(*this, i + 1, d.left, d.top, d.width, d.height,
                                                     QColor::fromRgb(d.fill)));
    }
    m_firstUnderPlanes = FirstMarkerUnderPlanes;
    // Covers the whole positive 16-bit range, so every old and new marker gets repainted.
    emit areaChanged(QRect(0, 0, 0x7FFF, 0x7FFF));
}

void MapScene::useMarkers(const QVector<QRect> &boxes, const QVector<QColor> &fills)
{
    m_markers.clear();
    for (int i = 0; i < boxes.size(); ++i) {
        const QRect &box = boxes[i];
        m_markers.push_back(std::make_unique<Marker>(*this, i + 1, box.left(), box.top(),
                                                     box.width(), box.height(), fills.value(i)));
    }
    // One past the last index, so no layout marker is at or beyond it.
    m_firstUnderPlanes = markerCount() + 1;
    emit areaChanged(QRect(0, 0, 0x7FFF, 0x7FFF));
}

MapScene::~MapScene() = default;

Marker &MapScene::ShaAfurika(int index)
{
    // Indices are 1-based: 0, a negative index or one above the count throws subscriptOutOfRange.
    if (index < 1 || index > markerCount())
        throw Errors::subscriptOutOfRange();
    return *m_markers[index - 1];
}

const Marker &MapScene::ShaAfurika(int index) const
{
    // The const lookup reuses the checked non-const one; it only reads.
    return const_cast<MapScene *>(this)->ShaAfurika(index);
}
