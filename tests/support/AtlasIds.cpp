/*
 * Decodes town indices from an id picture, for one pixel or for a square around it.
 */
#include "AtlasIds.h"

#include "map/AtlasPicture.h"

AtlasIds::AtlasIds(QImage ids)
    : m_ids(std::move(ids))
{
}

int AtlasIds::town(QRgb pixel)
{
    // Only a colour the id picture gives a town names it; blends name none.
    const int id = (qGreen(pixel) << 8) | qBlue(pixel);
    // Green is the high byte and blue the low byte of index + 1, so 0 means none; green 1 and blue
    // 2 give id 258, town 257, but only if atlasIdColour(257) has that same RGB.
    if (id == 0 || (atlasIdColour(id - 1) & 0xFFFFFF) != (pixel & 0xFFFFFF))
        return None;
    return id - 1;
}

int AtlasIds::townAt(const QPoint &pixel) const
{
    return town(m_ids.pixel(pixel));
}

int AtlasIds::uniformAround(const QPoint &pixel, int reach) const
{
    const QRect around(pixel - QPoint(reach, reach), pixel + QPoint(reach, reach));
    if (!m_ids.rect().contains(around))
        return Mixed;
    const int first = townAt(pixel);
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (townAt(QPoint(x, y)) != first)
                return Mixed;
    return first;
}
