#pragma once

#include "atlas/Atlas.h"

#include <QFile>
#include <QPoint>
#include <QStringList>

#include <array>

// Reads the compact boundary file made by tools/make_atlas.py.
//
// Layout (integers big-endian, coordinates in 1/10,000 degree): "ZKATLAS1",
// u16 prefecture count (47), then per prefecture three (u32 offset, u32
// length) block references (towns' text, towns' boundaries, the outline) and
// the outline's bounding box (i32 west, south, east, north); then the blocks.
// Each block is compressed alone (u32 plain length + zlib stream), so one
// prefecture is read without the rest. The text block has a line per town:
// code, name, reading, subprefecture, outlying (0/1), marker longitude and
// latitude (1/100,000 degree) and the indices of the towns sharing a border,
// tab-separated. A shape block holds per town a varint count of polygons, per
// polygon a count of rings (outer first), per ring a count of points and the
// points as zigzag varint differences from the block's previous point.
namespace Atlas {

using Ring = QVector<QPoint>;
using Polygon = QVector<Ring>;
using Shape = QVector<Polygon>;

struct TownRecord
{
    Town town;
    QString subprefecture;
    bool outlying = false;
    QPointF marker; // in 1/10,000 degree, as the boundaries
    QVector<int> neighbours;
};

QString prefectureName(int prefecture);
// The subprefectures of one of Hokkaido's regional sets (names without their
// 振興局 suffix); empty for any other set.
QStringList hokkaidoSubprefectures(const QString &setId);

class AtlasFile
{
  public:
    // False with the reason in error when the file is missing or not an atlas.
    bool open(const QString &path, QString *error);
    std::optional<QVector<TownRecord>> towns(int prefecture, QString *error);
    // The boundaries of the prefecture's towns, as many as it has.
    std::optional<QVector<Shape>> shapes(int prefecture, int townCount, QString *error);
    std::optional<Shape> outline(int prefecture, QString *error);
    QRect outlineBox(int prefecture) const { return m_entries[prefecture - 1].box; }

  private:
    struct Entry
    {
        std::array<quint32, 3> offset{};
        std::array<quint32, 3> length{};
        QRect box;
    };
    std::optional<QByteArray> block(int prefecture, int which, QString *error);

    QFile m_file;
    std::array<Entry, 47> m_entries;
};

} // namespace Atlas
