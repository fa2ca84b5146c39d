#include "ui/Fonts.h"

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QFontDatabase>
#else
#include <fontconfig/fontconfig.h>
#endif

namespace Fonts {

#ifdef Q_OS_WIN
// Windows keeps its fonts ready: nothing to load beforehand.
ConfigurationLoader::ConfigurationLoader() = default;
#else
ConfigurationLoader::ConfigurationLoader()
    : m_thread([] { FcInit(); })
{
}
#endif

ConfigurationLoader::~ConfigurationLoader()
{
    wait();
}

void ConfigurationLoader::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

#ifdef Q_OS_WIN
namespace {

// The font shipped in the program's fonts folder, by its family name; empty
// where it cannot be loaded.
QString shipped(const QString &file)
{
    const int id = QFontDatabase::addApplicationFont(QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/fonts/") + file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

// A Japanese Windows has the design faces, or its own Japanese UI face stands
// in; a system without a Japanese face (wine) gets the fonts shipped with the
// program, the same the game shows on Linux.
void installFontSubstitutes()
{
    QStringList gothic;
    if (!QFontDatabase::hasFamily(PGothic)) {
        for (const QString &family :
             {QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo"), QStringLiteral("MS UI Gothic")}) {
            if (QFontDatabase::hasFamily(family)) {
                gothic << family;
                break;
            }
        }
        if (gothic.isEmpty())
            gothic << shipped(QStringLiteral("ipagp.ttf"));
        QFont::insertSubstitutions(PGothic, gothic);
    }
    if (!QFontDatabase::hasFamily(Pop)) {
        const QString pop = shipped(QStringLiteral("RocknRollOne-Regular.ttf"));
        QFont::insertSubstitutions(Pop, QStringList{pop, gothic.value(0, PGothic)});
    }
}
#else
void installFontSubstitutes()
{
    // IPA P Gothic has the metrics of the design's proportional gothic.
    QFont::insertSubstitutions(PGothic, QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                                         QStringLiteral("Noto Sans CJK JP")});
    // A heavy, rounded pop-style face stands in for the pop display face.
    QFont::insertSubstitutions(Pop, QStringList{QStringLiteral("RocknRoll One"), QStringLiteral("IPAPGothic")});
}

#endif

QFont font(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace Fonts
