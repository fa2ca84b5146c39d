/*
 * Compares screenshots of the main window's map area with the designed marker layout. A table of
 * 59 markers, in twips relative to the map box, gives each marker a rectangle and a fill colour.
 * centre turns an entry into a pixel spot, and the checks read screen pixels at origin plus that
 * spot. Colours are compared channel by channel: within 24 for markers, within 8 for the
 * whole-picture check. Each check returns an empty string on success and a readable description
 * otherwise.
 */
#include "MapCheck.h"

#include "Desktop.h"

namespace {

// Position and size in twips inside the map box; fill is 0xRRGGBB with a zero alpha byte.
struct MarkerDesign
{
    int left, top, width, height;
    QRgb fill;
};

// Alpha is zero here, so these colours are only compared through qRed, qGreen and qBlue or after
// masking with 0xFFFFFF.
constexpr QRgb Blue = 0x0000FF, LightBlue = 0x8080FF, PalePink = 0xFFC0C0, Pink = 0xFF80FF, Orange = 0xFF8000,
               Green = 0x00FF00, White = 0xFFFFFF, Black = 0x000000, Yellow = 0xFFFF00, Red = 0xFF0000,
               LightRed = 0xFF8080;

// The 59 markers as designed: twips inside the map box, and fill colour.
constexpr MarkerDesign Markers[59] = {
    {6090, 1710, 270, 465, Blue},      {6645, 3045, 195, 390, Blue},      {7140, 1770, 195, 300, Blue},
    {6630, 1440, 195, 420, LightBlue}, {6885, 1245, 195, 330, LightBlue}, {7200, 2640, 195, 390, LightBlue},
    {5835, 3315, 195, 300, PalePink},  {6285, 3525, 165, 300, Blue},      {5805, 3990, 270, 345, Blue},
    {5640, 4800, 210, 255, Blue},      {7560, 3885, 225, 225, Blue},      {5925, 5205, 165, 150, Pink},
    {4380, 5160, 210, 225, Pink},      {6405, 5715, 255, 225, Orange},    {6315, 5355, 150, 195, Orange},
    {6855, 5280, 225, 285, Orange},    {6285, 6000, 195, 375, Orange},    {7005, 5955, 240, 390, Orange},
    {6600, 3975, 165, 180, Green},     {7080, 4770, 195, 435, Green},     {5430, 5880, 270, 390, Blue},
    {4590, 5505, 285, 360, White},     {5655, 5625, 180, 225, White},     {5985, 5670, 150, 270, White},
    {5895, 5415, 210, 210, White},     {5835, 6615, 300, 195, Black},     {6360, 7440, 195, 255, Black},
    {6660, 7125, 195, 390, Black},     {6660, 6495, 195, 240, Black},     {4140, 3900, 225, 300, Blue},
    {3570, 2235, 255, 315, Blue},      {4305, 2535, 225, 270, Yellow},    {2580, 2895, 195, 300, Yellow},
    {4305, 3120, 195, 270, Yellow},    {5040, 2985, 300, 255, Yellow},    {3345, 3165, 210, 300, Orange},
    {3750, 3270, 135, 150, Orange},    {2895, 4125, 195, 195, Orange},    {2640, 3900, 165, 195, White},
    {1845, 3960, 225, 255, White},     {2565, 4905, 240, 240, White},     {3465, 4125, 195, 285, White},
    {3720, 5010, 270, 330, Red},       {1125, 6420, 270, 345, Red},       {1110, 4950, 345, 315, Red},
    {2370, 5835, 270, 420, Red},       {8460, 1890, 270, 255, Blue},      {8595, 2760, 300, 270, Blue},
    {8715, 5310, 225, 180, White},     {8745, 4905, 225, 180, White},     {8865, 4530, 225, 180, White},
    {8130, 4725, 255, 210, White},     {8760, 4230, 225, 180, White},     {8835, 3960, 225, 180, White},
    {8490, 3675, 210, 225, White},     {7920, 3600, 225, 180, White},     {8460, 1455, 225, 180, LightRed},
    {7770, 2760, 255, 270, LightRed},  {8025, 5985, 240, 240, Blue},
};

// Per channel. Example: Pink 0xFF80FF against a seen 0xF070F0 differs by 15, 16 and 15, so it
// counts as near.
constexpr int Tolerance = 24;

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= Tolerance && qAbs(qGreen(a) - qGreen(b)) <= Tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= Tolerance;
}

QString colour(QRgb c)
{
    // Drops alpha and pads to six hex digits: 0xFF0000FF prints as #0000ff.
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QPoint centre(int index)
{
    // index is 1-based, 1 to 59. Marker 1: ((6090 + 135) / 15, (1710 + 232) / 15) = (415, 129) in
    // integer division.
    const MarkerDesign &m = Markers[index - 1];
    return twipsCentre(m.left, m.top, m.width, m.height);
}

} // namespace

// Same 1-based index as centre.
QPoint markerCentre(int index)
{
    return centre(index);
}

QRgb markerFill(int index)
{
    return Markers[index - 1].fill;
}

bool nearColour(QRgb a, QRgb b)
{
    return near(a, b);
}

QString checkMapPicture(const QImage &screen, QPoint origin, const QImage &picture, int scale)
{
    // The picture must be 652 program pixels square at the given scale, e.g. 1304 at scale 2.
    const int side = 652 * scale;
    if (picture.size() != QSize(side, side))
        return QStringLiteral("the map picture is %1 x %2, not %3 pixels square")
            .arg(picture.width())
            .arg(picture.height())
            .arg(side);
    // Only the top 8085 / 15 = 539 rows per program pixel are compared: at scale 1 an area of 652
    // x 539 at origin.
    const QRect area(origin, QSize(side, 8085 / 15 * scale));
    if (!screen.rect().contains(area))
        return QStringLiteral("the map lies partly outside the screenshot");
    qint64 changed = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb a = screen.pixel(area.x() + x, area.y() + y), b = picture.pixel(x, y);
            // Tighter than Tolerance: anything beyond 8 in one channel counts as a changed pixel.
            if (qAbs(qRed(a) - qRed(b)) > 8 || qAbs(qGreen(a) - qGreen(b)) > 8 ||
                qAbs(qBlue(a) - qBlue(b)) > 8)
                ++changed;
        }
    // A jet (32 x 32) and a few markers cover far less than one per cent.
    const qint64 all = qint64(area.width()) * area.height();
    // At scale 1, all is 351428, so up to 3514 changed pixels pass and 3515 fail.
    if (changed * 100 > all)
        return QStringLiteral("%1 of %2 map pixels differ from the picture").arg(changed).arg(all);
    return QString();
}

QString checkMarkers(const QImage &screen, QPoint origin, const QSet<int> &shown, const QImage &map)
{
    QStringList wrong;
    // Every marker is checked and all failures are collected, not just the first.
    for (int i = 1; i <= 59; ++i) {
        const QPoint spot = centre(i);
        const QRgb fill = Markers[i - 1].fill;
        if (shown.contains(i)) {
            // The whole middle of the circle, not one lucky pixel.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // A 3 x 3 block around the centre; the spot is in program pixels added
                    // straight to origin.
                    const QRgb seen = screen.pixel(origin + spot + QPoint(dx, dy));
                    if (!near(seen, fill)) {
                        wrong << QStringLiteral("marker %1 should show %2 but shows %3")
                                     .arg(i)
                                     .arg(colour(fill), colour(seen));
                        // Ends both loops, so each marker adds at most one line.
                        dx = dy = 2;
                    }
                }
        } else {
            const QRgb seen = screen.pixel(origin + spot);
            // spot serves both as the screen offset and as the picture coordinate, so the picture
            // is read at its own pixel size.
            const QRgb picture = map.pixel(spot);
            if (!near(seen, picture))
                wrong << QStringLiteral("marker %1 should be gone (map %2) but shows %3")
                             .arg(i)
                             .arg(colour(picture), colour(seen));
        }
    }
    // Empty when no line was added.
    return wrong.join(QLatin1Char('\n'));
}

QString checkMapHidden(const QImage &screen, QPoint origin)
{
    // The start panel, centred on the screen, covers some spots.
    const QRect startPanel = QRect(startPanelLeft(Desktop::ScreenWidth) / 15, 1700 / 15, 5565 / 15, 4140 / 15)
                                 .adjusted(-3, -3, 3, 3);
    for (int i = 1; i <= 59; ++i) {
        if (startPanel.contains(centre(i)))
            continue;
        const QRgb seen = screen.pixel(origin + centre(i));
        // Alpha is masked off; the first non-white spot ends the check.
        if ((seen & 0xFFFFFF) != 0xFFFFFF)
            return QStringLiteral("the map area shows %1 at marker %2").arg(colour(seen)).arg(i);
    }
    return QString();
}
