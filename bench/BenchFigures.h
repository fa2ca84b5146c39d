#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

// What every benchmark prints and how it sums up its runs, so that their
// tables line up in scripts/bench.
namespace BenchFigures {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// met: -1 for a figure without a target, otherwise whether the target was met.
inline void row(const char *figure, double value, const char *unit, const char *target = "", int met = -1)
{
    std::printf("%-44s %10.2f %-6s %-22s %s\n", figure, value, unit, target,
                met < 0 ? ""
                : met   ? "met"
                        : "NOT MET");
}

// Windows need a display; without one they are measured offscreen.
inline void offscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The program folder to measure: the first argument, or the build's.
inline QString programFolder()
{
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1)
        return args[1];
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../program"));
}

} // namespace BenchFigures
