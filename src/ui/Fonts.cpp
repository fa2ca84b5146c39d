#include "ui/Fonts.h"

#include <fontconfig/fontconfig.h>

namespace Fonts {

ConfigurationLoader::ConfigurationLoader()
    : m_thread([] { FcInit(); })
{
}

ConfigurationLoader::~ConfigurationLoader()
{
    wait();
}

void ConfigurationLoader::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void installFontSubstitutes()
{
    // IPA P Gothic has the metrics of the design's proportional gothic.
    QFont::insertSubstitutions(PGothic, QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                                         QStringLiteral("Noto Sans CJK JP")});
    // A heavy, rounded pop-style face stands in for the pop display face.
    QFont::insertSubstitutions(Pop, QStringList{QStringLiteral("RocknRoll One"), QStringLiteral("IPAPGothic")});
}

QFont font(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace Fonts
