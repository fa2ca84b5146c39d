#include "app/DisplayScale.h"

#include "app/Settings.h"

#include <QtGlobal>

#include <cmath>
#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdlib>
#else
#include <unistd.h>
#endif

namespace DisplayScale {

namespace {

const QString SettingsApp = QStringLiteral("TheKestora");
const QString SettingsSection = QStringLiteral("Startup");
const QString ScaleKey = QStringLiteral("scale");
const QString FallbackKey = QStringLiteral("scaleFallback");
constexpr char FactorVariable[] = "QT_SCALE_FACTOR";
// The zoom a restart asks for, for that one start only.
constexpr char RestartVariable[] = "ZUNKERA_ZOOM";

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
    // A zoom chosen on this screen: a later fallback is news again.
    SaveSetting(SettingsApp, SettingsSection, FallbackKey, QString());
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

int applyBeforeStart(int *remembered)
{
    const int choice = saved();
    int percent = choice;
    if (qEnvironmentVariableIsSet(RestartVariable)) {
        bool ok = false;
        const int asked = qEnvironmentVariableIntValue(RestartVariable, &ok);
        qunsetenv(RestartVariable);
        if (ok && Choices.contains(asked) && asked < choice)
            percent = asked;
    }
    if (remembered)
        *remembered = choice;
    if (percent != Normal)
        qputenv(FactorVariable, scaleFactor(percent, qgetenv(FactorVariable)));
    return percent;
}

void prepareRestart(int percent, int started)
{
    // Back to the desktop's own factor, under which the new start puts its zoom.
    if (started != Normal) {
        const double factor = qgetenv(FactorVariable).toDouble() * Normal / started;
        if (std::abs(factor - 1) < 1e-9)
            qunsetenv(FactorVariable);
        else
            qputenv(FactorVariable, QByteArray::number(factor));
    }
    qputenv(RestartVariable, QByteArray::number(percent));
}

void restartAt(int percent, int started, char *argv[])
{
    prepareRestart(percent, started);
#ifdef Q_OS_WIN
    // Windows has no call that starts the program anew in this process: a
    // new one with the same arguments and environment, and this one ends.
    QStringList arguments;
    for (int i = 1; argv[i]; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments, QDir::currentPath()))
        std::_Exit(0);
#else
    execv("/proc/self/exe", argv);
#endif
}

bool firstFallback(int remembered, int used)
{
    const QString pair = QStringLiteral("%1>%2").arg(remembered).arg(used);
    if (GetSetting(SettingsApp, SettingsSection, FallbackKey) == pair)
        return false;
    SaveSetting(SettingsApp, SettingsSection, FallbackKey, pair);
    return true;
}

bool fits(int percent, const Room &room)
{
    const double scale = room.desktopScale * percent / Normal;
    // Qt rounds the window's size up to whole pixels of the screen.
    const int width = int(std::ceil(room.window.width() * scale - 1e-6)) + room.frame.width();
    const int height = int(std::ceil(room.window.height() * scale - 1e-6)) + room.frame.height();
    return width <= room.available.width() && height <= room.available.height();
}

int largestFitting(const Room &room)
{
    int largest = Normal;
    for (int percent : Choices)
        if (percent > largest && fits(percent, room))
            largest = percent;
    return largest;
}

} // namespace DisplayScale
