#pragma once

#include <QImage>
#include <QPoint>

// A picture painted with drawAtlasIdMap's colours read back: which
// municipality (index into the layout's towns) a pixel shows.
class AtlasIds
{
  public:
    static constexpr int None = -1;  // sea, neighbouring land, anything else
    static constexpr int Mixed = -2; // pixels of more than one

    explicit AtlasIds(QImage ids);

    static int town(QRgb pixel);
    int townAt(const QPoint &pixel) const;
    // The one town (or None) of every pixel within reach of this one, Mixed
    // where they differ or run off the picture.
    int uniformAround(const QPoint &pixel, int reach) const;

  private:
    QImage m_ids;
};
