#include "app/DisplayScale.h"

#include "app/Settings.h"

#include <QtGlobal>

namespace DisplayScale {

namespace {

const QString SettingsApp = QStringLiteral("TheKestora");
const QString SettingsSection = QStringLiteral("Startup");
const QString ScaleKey = QStringLiteral("scale");
constexpr char FactorVariable[] = "QT_SCALE_FACTOR";

} // namespace

int saved()
{
    bool ok = false;
    const int percent = GetSetting(SettingsApp, SettingsSection, ScaleKey).toInt(&ok);
    return ok && Choices.contains(percent) ? percent : Normal;
}

void save(int percent)
{
    SaveSetting(SettingsApp, SettingsSection, ScaleKey, QString::number(percent));
}

QByteArray scaleFactor(int percent, const QByteArray &environment)
{
    if (percent == Normal)
        return environment;
    bool ok = false;
    double base = environment.trimmed().toDouble(&ok);
    // Qt ignores a factor it cannot read; so does the zoom.
    if (!ok || !(base > 0))
        base = 1;
    return QByteArray::number(base * percent / 100.0);
}

int applyBeforeStart()
{
    const int percent = saved();
    if (percent != Normal)
        qputenv(FactorVariable, scaleFactor(percent, qgetenv(FactorVariable)));
    return percent;
}

} // namespace DisplayScale
