// Writes the map of every set at scale 1 and 2, markers drawn as the game
// draws them, for looking at: atlas_screens ATLAS_FILE FOLDER [SET...]
#include "atlas/Atlas.h"
#include "map/AtlasPicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: atlas_screens ATLAS_FILE FOLDER [SET...]\n");
        return 2;
    }
    // Creates the output folder, with any missing parents.
    QDir().mkpath(args[2]);
    // Set ids after the folder limit the run to those sets; none means every set.
    const QStringList only = args.mid(3);
    int failures = 0;
    for (const Atlas::SetInfo &set : Atlas::sets()) {
        if (!only.isEmpty() && !only.contains(set.id))
            continue;
        QElapsedTimer timer;
        timer.start();
        QString error;
        const std::optional<Atlas::Layout> layout = Atlas::layout(args[1], set.id, &error);
        // The layout time, in milliseconds.
        const double laidOut = timer.nsecsElapsed() / 1e6;
        if (!layout) {
            std::printf("%-4s %s: %s\n", qPrintable(set.id), qPrintable(set.title), qPrintable(error));
            ++failures;
            continue;
        }
        // The search starts at 1e9 so the first pair replaces it; a set with fewer than two
        // markers prints 1e9.
        double gap = 1e9;
        for (int i = 0; i < layout->markers.size(); ++i)
            for (int j = i + 1; j < layout->markers.size(); ++j) {
                // Marker coordinates are divided by 15 here, as everywhere in this tool, to give
                // the pixels the printout reports.
                const QPointF d = QRectF(layout->markers[i]).center() - QRectF(layout->markers[j]).center();
                gap = std::min(gap, std::hypot(d.x(), d.y()) / 15);
            }
        QStringList tight;
        for (int i = 0; i < layout->markers.size(); ++i)
            for (int j = i + 1; j < layout->markers.size(); ++j) {
                const QPointF d = QRectF(layout->markers[i]).center() - QRectF(layout->markers[j]).center();
                // towns is indexed in step with markers, so each pair closer than 15.5 px is named
                // by its two towns.
                if (std::hypot(d.x(), d.y()) / 15 < 15.5)
                    tight << layout->towns[i].name + QLatin1Char('/') + layout->towns[j].name;
            }
        // The panel count is cast for %lld.
        std::printf("%-4s %-16s towns %3d  insets %lld  moved %2d  least gap %5.1f px  layout %6.1f ms\n",
                    qPrintable(set.id), qPrintable(set.title), int(layout->towns.size()),
                    static_cast<long long>(layout->panels.size()), layout->movedMarkers, gap, laidOut);
        QStringList scales;
        for (const Atlas::Panel &panel : layout->panels)
            scales << QStringLiteral("%1 %2").arg(panel.label).arg(panel.scale, 0, 'f', 2);
        if (!scales.isEmpty())
            std::printf("     px/km: main %.2f, %s\n", layout->scale,
                        qPrintable(scales.join(QStringLiteral(", "))));
        if (!tight.isEmpty())
            std::printf("     under 15.5 px: %s\n", qPrintable(tight.join(QLatin1Char(' '))));
        // Two images per set: one at scale 1 and one at scale 2.
        for (int scale : {1, 2}) {
            QImage image = drawAtlasMap(*layout, scale);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::black, 1));
            for (int i = 0; i < layout->markers.size(); ++i) {
                const QRectF box(QRectF(layout->markers[i]).topLeft() / 15,
                                 QRectF(layout->markers[i]).size() / 15);
                painter.setBrush(layout->markerFills[i]);
                // The half-pixel inset keeps the 1-pixel outline inside the marker's box.
                painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
            }
            painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            // A red dashed line marks Atlas::VisibleHeight across the picture.
            painter.drawLine(QPointF(0, Atlas::VisibleHeight),
                             QPointF(Atlas::PictureSize, Atlas::VisibleHeight));
            painter.end();
            image.save(QStringLiteral("%1/%2@%3x.png").arg(args[2], set.id).arg(scale));
        }
    }
    // A nonzero exit means at least one set could not be laid out.
    return failures ? 1 : 0;
}
