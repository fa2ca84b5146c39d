/*
 * Reads one prefecture at a time from the atlas file. open checks the header and keeps each
 * prefecture's three block references and box. block seeks to one block, checks its sizes and
 * decompresses it, and towns, shapes and outline parse the text, boundary and outline blocks from
 * it. ShapeReader decodes varint counts and zigzag deltas with bounds checks, so damaged data ends
 * in a message rather than a read past the end. Every failure returns nothing and writes the
 * reason into error.
 */
#include "atlas/AtlasFile.h"

#include <QtEndian>

namespace Atlas {

namespace {

constexpr char Magic[] = "ZKATLAS1";
// Three offset and length pairs of u32 plus four i32 box coordinates: 40 bytes per prefecture.
constexpr int EntrySize = 6 * 4 + 4 * 4;
// Magic, u16 count and 47 entries: 8 + 2 + 1880 = 1890 bytes.
constexpr int HeaderSize = 8 + 2 + 47 * EntrySize;
// No block of the real file comes near this; a damaged length never makes
// us allocate more.
constexpr quint32 MaxPlainBlock = 16 * 1024 * 1024;

QString damaged(int prefecture)
{
    return QStringLiteral("%1の地図データが壊れています。").arg(prefectureName(prefecture));
}

// Reads a shape block without ever reading past its end.
class ShapeReader
{
  public:
    explicit ShapeReader(const QByteArray &data)
        : m_data(data)
    {
    }

    bool shape(Shape &out)
    {
        quint32 polygons = 0;
        if (!count(polygons))
            return false;
        // A town with no polygon counts as damage.
        if (polygons == 0)
            return false;
        out.resize(int(polygons));
        for (Polygon &polygon : out) {
            quint32 rings = 0;
            if (!count(rings) || rings == 0)
                return false;
            polygon.resize(int(rings));
            for (Ring &ring : polygon) {
                quint32 points = 0;
                // A ring needs at least three points to enclose an area.
                if (!count(points) || points < 3)
                    return false;
                ring.resize(int(points));
                for (QPoint &p : ring) {
                    qint64 dx = 0, dy = 0;
                    if (!delta(dx) || !delta(dy))
                        return false;
                    // The position accumulates across the whole block, not per ring or town, so
                    // shapes must be read in order from the block's start.
                    m_x += dx;
                    m_y += dy;
                    // Longitude and latitude in 1/10,000 degree.
                    if (m_x < -1800000 || m_x > 1800000 || m_y < -900000 || m_y > 900000)
                        return false;
                    p = QPoint(int(m_x), int(m_y));
                }
            }
        }
        return true;
    }
    bool atEnd() const { return m_pos == m_data.size(); }

  private:
    // Base-128, low seven bits first, with the high bit set while more bytes follow, and at most
    // five bytes. For example, 0xAC 0x02 gives 44 + (2 << 7) = 300.
    bool varint(quint64 &value)
    {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (m_pos >= m_data.size())
                return false;
            const quint8 b = quint8(m_data[m_pos++]);
            value |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    // A count can never exceed the bytes left: every item takes at least one.
    bool count(quint32 &n)
    {
        quint64 v = 0;
        if (!varint(v) || v > quint64(m_data.size() - m_pos))
            return false;
        n = quint32(v);
        return true;
    }
    bool delta(qint64 &d)
    {
        quint64 v = 0;
        if (!varint(v))
            return false;
        // Zigzag: an even v gives v/2 and an odd v gives -(v+1)/2, so 4 gives 2 and 5 gives -3.
        d = (v & 1) ? -qint64(v >> 1) - 1 : qint64(v >> 1);
        return true;
    }

    const QByteArray &m_data;
    int m_pos = 0;
    qint64 m_x = 0;
    qint64 m_y = 0;
};

} // namespace

bool AtlasFile::open(const QString &path, QString *error)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("地図データ '%1' が見つかりません。").arg(path);
        return false;
    }
    const QByteArray header = m_file.read(HeaderSize);
    if (header.size() != HeaderSize || !header.startsWith(Magic) ||
        qFromBigEndian<quint16>(header.constData() + 8) != 47) {
        *error = QStringLiteral("地図データ '%1' が壊れています。").arg(path);
        return false;
    }
    const qint64 size = m_file.size();
    // The entries start after the magic and the count.
    const char *p = header.constData() + 10;
    for (Entry &e : m_entries) {
        for (int k = 0; k < 3; ++k) {
            e.offset[k] = qFromBigEndian<quint32>(p);
            e.length[k] = qFromBigEndian<quint32>(p + 4);
            p += 8;
        }
        const qint32 w = qFromBigEndian<qint32>(p), s = qFromBigEndian<qint32>(p + 4);
        const qint32 east = qFromBigEndian<qint32>(p + 8), n = qFromBigEndian<qint32>(p + 12);
        p += 16;
        e.box = QRect(QPoint(w, s), QPoint(east, n));
        // A block that runs past the file's end, or is shorter than its four-byte length prefix,
        // gets length 0 so that block reports it.
        for (int k = 0; k < 3; ++k)
            if (qint64(e.offset[k]) + e.length[k] > size || e.length[k] < 4)
                e.length[k] = 0; // reported when the block is asked for
    }
    return true;
}

std::optional<QByteArray> AtlasFile::block(int prefecture, int which, QString *error)
{
    if (prefecture < 1 || prefecture > 47) {
        *error = QStringLiteral("都道府県番号 %1 の地図データはありません。").arg(prefecture);
        return std::nullopt;
    }
    const Entry &e = m_entries[prefecture - 1];
    QByteArray packed;
    if (e.length[which] != 0 && m_file.seek(e.offset[which]))
        packed = m_file.read(e.length[which]);
    // The first four bytes are qUncompress's big-endian plain length; a value over MaxPlainBlock
    // is refused before anything is allocated.
    if (packed.size() != int(e.length[which]) || packed.size() < 4 ||
        qFromBigEndian<quint32>(packed.constData()) > MaxPlainBlock) {
        *error = damaged(prefecture);
        return std::nullopt;
    }
    QByteArray plain = qUncompress(packed);
    // qUncompress gives an empty array on a corrupt stream; an empty plain block counts as damage
    // too.
    if (plain.isEmpty()) {
        *error = damaged(prefecture);
        return std::nullopt;
    }
    return plain;
}

std::optional<QVector<TownRecord>> AtlasFile::towns(int prefecture, QString *error)
{
    const std::optional<QByteArray> text = block(prefecture, 0, error);
    if (!text)
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(*text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two-digit code prefix: prefecture 5 gives "05", and every town code must start with it.
    const QString prefix = QStringLiteral("%1").arg(prefecture, 2, 10, QLatin1Char('0'));
    QVector<TownRecord> list;
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        bool lonOk = false, latOk = false;
        TownRecord r;
        if (f.size() == 8) {
            r.town = {f[0], f[1], f[2]};
            r.subprefecture = f[3];
            r.outlying = f[4] == QLatin1String("1");
            // Stored in 1/100,000 degree and divided by 10 to match the boundaries, e.g. 1234560
            // becomes 123456.
            r.marker = QPointF(f[5].toDouble(&lonOk) / 10.0, f[6].toDouble(&latOk) / 10.0);
            for (const QString &n : f[7].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                r.neighbours.append(n.toInt(&ok));
                // An index outside the block's lines clears lonOk, so the whole line is rejected
                // below.
                if (!ok || r.neighbours.last() < 0 || r.neighbours.last() >= lines.size())
                    lonOk = false;
            }
        }
        // A line without exactly eight fields leaves lonOk false and is rejected as well.
        if (!lonOk || !latOk || r.town.code.size() != 5 || !r.town.code.startsWith(prefix) ||
            r.town.name.isEmpty() || r.town.reading.isEmpty()) {
            *error = damaged(prefecture);
            return std::nullopt;
        }
        list.append(r);
    }
    if (list.isEmpty()) {
        *error = damaged(prefecture);
        return std::nullopt;
    }
    return list;
}

std::optional<QVector<Shape>> AtlasFile::shapes(int prefecture, int townCount, QString *error)
{
    const std::optional<QByteArray> data = block(prefecture, 1, error);
    if (!data)
        return std::nullopt;
    ShapeReader reader(*data);
    // The block must hold exactly townCount shapes, normally the count from towns().
    QVector<Shape> list(townCount);
    for (Shape &shape : list) {
        if (!reader.shape(shape) || shape.isEmpty()) {
            *error = damaged(prefecture);
            return std::nullopt;
        }
    }
    // Leftover bytes mean the block holds more shapes than asked for.
    if (!reader.atEnd()) {
        *error = damaged(prefecture);
        return std::nullopt;
    }
    return list;
}

std::optional<Shape> AtlasFile::outline(int prefecture, QString *error)
{
    const std::optional<QByteArray> data = block(prefecture, 2, error);
    if (!data)
        return std::nullopt;
    ShapeReader reader(*data);
    Shape shape;
    // The outline is one shape that fills the whole block.
    if (!reader.shape(shape) || !reader.atEnd()) {
        *error = damaged(prefecture);
        return std::nullopt;
    }
    return shape;
}

} // namespace Atlas
