#pragma once

#include <QFont>
#include <QStringList>
#include <QString>

// The design fonts by their design names; the nearest installed fonts stand in
// for them (see installFontSubstitutes).
namespace Fonts {
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString Pop = QStringLiteral("HGP創英角ﾎﾟｯﾌﾟ体");

// Maps the design font names to the nearest fonts of this system.
void installFontSubstitutes();

QFont font(const QString &family, double points, bool bold = false);
inline QFont pGothic(double points, bool bold = false)
{
    return font(PGothic, points, bold);
}
} // namespace Fonts
