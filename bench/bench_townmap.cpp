// The learning modes' map at scale 2 on the largest set (道央): a frame of
// panning, a frame of zooming, and opening the explore page up to its first
// paint, run interleaved. A frame is the map painted into an image of its size
// at twice the pixels.
// Usage: bench_townmap [program folder] [runs]
#include "BenchFigures.h"
#include "atlas/Atlas.h"
#include "modules/learn/ExplorePage.h"
#include "modules/learn/TownMap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

using BenchFigures::median;
using BenchFigures::programFolder;
using BenchFigures::row;

const QSize MapSize(900, 700);
const QSize PageSize(1200, 800);
constexpr int Frames = 40;

// One frame as the screen would get it: the map painted into an image of its
// size at twice the pixels.
double frame(TownMap &map, QImage &image)
{
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&image);
    map.render(&painter);
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

// The map draws its tiles once a zoom has settled; a hand drags after that.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchFigures::offscreenWithoutDisplay();
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 11;
    const QString atlas = programFolder() + QStringLiteral("/japan.atlas");
    if (!QFileInfo::exists(atlas)) {
        std::fprintf(stderr, "bench_townmap: no %s\n", qPrintable(atlas));
        return 1;
    }
    QString error;
    std::optional<Atlas::Layout> laid = Atlas::layout(atlas, QStringLiteral("01a"), &error);
    if (!laid) {
        std::fprintf(stderr, "bench_townmap: %s\n", qPrintable(error));
        return 1;
    }
    const auto layout = std::make_shared<const Atlas::Layout>(std::move(*laid));

    std::vector<double> pan, panLabelled, slowest, zoom, open, readAndOpen;
    for (int run = 0; run < runs; ++run) {
        {
            TownMap map;
            map.setAtlasLayout(layout);
            map.resize(MapSize);
            map.show();
            QImage image(MapSize * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            for (TownMap::Labels labels : {TownMap::Labels::None, TownMap::Labels::Names}) {
                map.setLabels(labels);
                map.fitAll();
                map.zoomBy(1.5, QPointF(MapSize.width() / 2.0, MapSize.height() / 2.0));
                settle();
                frame(map, image); // the tiles in view, once
                auto &times = labels == TownMap::Labels::None ? pan : panLabelled;
                double worst = 0;
                // Across the map, as a hand drags it.
                for (int f = 0; f < Frames; ++f) {
                    map.panBy(QPointF(-12, -7));
                    times.push_back(frame(map, image));
                    worst = std::max(worst, times.back());
                }
                slowest.push_back(worst);
            }
            for (int f = 0; f < 8; ++f) {
                map.zoomBy(f < 4 ? 1.25 : 0.8, QPointF(300, 250));
                zoom.push_back(frame(map, image));
            }
        }
        {
            QElapsedTimer timer;
            timer.start();
            ExplorePage page(layout);
            page.resize(PageSize);
            page.show();
            page.repaint();
            QApplication::processEvents();
            open.push_back(timer.nsecsElapsed() / 1e6);
        }
        {
            QElapsedTimer timer;
            timer.start();
            const std::optional<Atlas::Layout> read = Atlas::layout(atlas, QStringLiteral("01a"), nullptr);
            ExplorePage page(std::make_shared<const Atlas::Layout>(*read));
            page.resize(PageSize);
            page.show();
            page.repaint();
            QApplication::processEvents();
            readAndOpen.push_back(timer.nsecsElapsed() / 1e6);
        }
    }

    std::printf("%-44s %10s %-6s %-22s %s\n", "figure", "value", "unit", "target", "");
    const double p = median(pan), pl = median(panLabelled), o = median(open);
    row("town map: pan frame, 道央 at 2x", p, "ms", "< 16 ms", p < 16);
    row("town map: pan frame with names, 道央 at 2x", pl, "ms", "< 16 ms", pl < 16);
    // Where the pan reaches tiles not drawn yet: the slowest frame of a run.
    row("town map: slowest pan frame, median of runs", median(slowest), "ms");
    row("town map: zoom frame with names, 道央 at 2x", median(zoom), "ms");
    row("explore: page opened on 道央 at 2x", o, "ms", "< 150 ms", o < 150);
    row("explore: 道央 read from the atlas and opened", median(readAndOpen), "ms");
    return 0;
}
