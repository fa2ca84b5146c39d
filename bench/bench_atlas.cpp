// Choosing a prefecture: its layout read from the program folder's atlas and
// its map drawn at scale 2, for the largest sets, run interleaved.
// Usage: bench_atlas [program folder] [runs]
#include "BenchFigures.h"
#include "atlas/Atlas.h"
#include "map/AtlasPicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <vector>

namespace {

using BenchFigures::median;
using BenchFigures::programFolder;
using BenchFigures::row;

} // namespace

int main(int argc, char *argv[])
{
    BenchFigures::offscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    // The runs come from the second argument, since the first is the program folder; a value that
    // is not a number gives 0, which max raises to 1, and the default is 21.
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 21;
    const QString atlas = programFolder() + QStringLiteral("/japan.atlas");
    if (!QFileInfo::exists(atlas)) {
        std::fprintf(stderr, "bench_atlas: no %s\n", qPrintable(atlas));
        return 1;
    }
    // The order of these ids must match the order of the row labels in names below, because both
    // are read with the same index k.
    const QStringList ids = {QStringLiteral("01a"), QStringLiteral("13")};
    // times holds each run's layout plus drawing, and drawing holds only the drawing, both in
    // milliseconds.
    std::vector<std::vector<double>> times(ids.size()), drawing(ids.size());
    // Each run measures both sets in turn, so a slow stretch of the machine falls on both rather
    // than on one.
    for (int run = 0; run < runs; ++run)
        for (int k = 0; k < ids.size(); ++k) {
            QElapsedTimer timer;
            timer.start();
            QString error;
            const std::optional<Atlas::Layout> layout = Atlas::layout(atlas, ids[k], &error);
            if (!layout) {
                std::fprintf(stderr, "bench_atlas: %s\n", qPrintable(error));
                return 1;
            }
            // The time after layout is kept so that the drawing alone is the total minus this
            // mark.
            const qint64 laidOut = timer.nsecsElapsed();
            const QImage picture = drawAtlasMap(*layout, 2);
            times[k].push_back(timer.nsecsElapsed() / 1e6);
            drawing[k].push_back((timer.nsecsElapsed() - laidOut) / 1e6);
            // The image is checked only after both times are taken, so the check costs nothing in
            // the figures.
            if (picture.isNull())
                return 1;
        }

    std::printf("%-44s %10s %-6s %-22s %s\n", "figure", "value", "unit", "target", "");
    const char *names[] = {"atlas: 道央 laid out and drawn at 2x", "atlas: 東京都 laid out and drawn at 2x"};
    for (int k = 0; k < ids.size(); ++k) {
        const double t = median(times[k]);
        row(names[k], t, "ms", "< 100 ms", t < 100);
        row(k == 0 ? "atlas: 道央 of which drawing" : "atlas: 東京都 of which drawing", median(drawing[k]),
            "ms");
    }
    // Every other set once per run, to know which is the slowest.
    double slowest = 0;
    QString slowestTitle;
    // Every set is measured here, the two above included; each median over 3 runs is the middle of
    // the sorted three.
    for (const Atlas::SetInfo &set : Atlas::sets()) {
        std::vector<double> each;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            // No error text is asked for; a failed layout just ends the program with 1.
            const std::optional<Atlas::Layout> layout = Atlas::layout(atlas, set.id, nullptr);
            if (!layout)
                return 1;
            drawAtlasMap(*layout, 2);
            each.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The comparison is strict, so of two sets with equal medians the earlier keeps the title;
        // with no sets the row shows 0 and an empty title.
        if (median(each) > slowest) {
            slowest = median(each);
            slowestTitle = set.title;
        }
    }
    // The UTF-8 bytes are kept in a named array so that the pointer given to row stays valid
    // through the call.
    const QByteArray slowestRow =
        QStringLiteral("atlas: slowest set (%1), median of 3").arg(slowestTitle).toUtf8();
    row(slowestRow.constData(), slowest, "ms", "< 100 ms", slowest < 100);
    // The size is in decimal megabytes, so the target is 3,000,000 bytes.
    row("atlas: japan.atlas size", QFileInfo(atlas).size() / 1e6, "MB", "< 3 MB",
        QFileInfo(atlas).size() < 3000000);
    return 0;
}
