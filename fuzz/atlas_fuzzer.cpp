// Any bytes may stand in one prefecture's block of the boundary file: reading
// and laying out must never crash, hang or read out of bounds. The first byte
// picks the block (the towns' text, their boundaries, the outline); the rest
// is its content, put into the real file as the program would read it.
#include "atlas/Atlas.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray original;
QTemporaryDir *folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    QFile file(QStringLiteral(ZUNKERA_ATLAS));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    original = file.readAll();
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int block = data[0] % 3;
    const QByteArray plain(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    // Tokyo's block, replaced at the end of the file.
    QByteArray bytes = original;
    const int entry = 10 + 12 * 40 + block * 8;
    const QByteArray packed = qCompress(plain);
    qToBigEndian<quint32>(quint32(bytes.size()), bytes.data() + entry);
    qToBigEndian<quint32>(quint32(packed.size()), bytes.data() + entry + 4);
    bytes += packed;
    const QString path = folder->filePath(QStringLiteral("japan.atlas"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        std::abort();
    out.close();
    QString error;
    const std::optional<Atlas::Layout> layout = Atlas::layout(path, QStringLiteral("13"), &error);
    if (!layout && error.isEmpty())
        std::abort();
    if (layout && layout->markers.size() != layout->towns.size())
        std::abort();
    Atlas::towns(path, 13, &error);
    return 0;
}
