#pragma once

#include <QFont>
#include <QStringList>
#include <QString>

#include <thread>

// The design fonts by their design names; the nearest installed fonts stand in
// for them (see installFontSubstitutes).
namespace Fonts {
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString Pop = QStringLiteral("HGP創英角ﾎﾟｯﾌﾟ体");

// Loads the system's font configuration on a thread of its own, so that it is
// ready when the first text is laid out; wait() before any text is.
class ConfigurationLoader
{
  public:
    ConfigurationLoader();
    ~ConfigurationLoader();
    ConfigurationLoader(const ConfigurationLoader &) = delete;
    ConfigurationLoader &operator=(const ConfigurationLoader &) = delete;
    void wait();

  private:
    std::thread m_thread;
};

// Maps the design font names to the nearest fonts of this system.
void installFontSubstitutes();

QFont font(const QString &family, double points, bool bold = false);
inline QFont pGothic(double points, bool bold = false)
{
    return font(PGothic, points, bold);
}
} // namespace Fonts
