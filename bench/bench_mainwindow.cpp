// Figures of the main window: load time, flight tick fidelity, idle cost.
// Run under a real display (xvfb-run) for the flight and idle figures.
#include "BenchFigures.h"
#include "app/Modules.h"
#include "app/Program.h"
#include "data/RecordSet.h"
#include "map/Flight.h"
#include "map/FlightMath.h"
#include "map/MapProcedures.h"
#include "ui/Fonts.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/FrmTassei.h"
#include "ui/RealServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

using BenchFigures::programFolder;
using BenchFigures::row;

// User plus system processor time of this process so far, in seconds.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop (sleeping between events) while the condition holds.
void waitWhile(const std::function<bool()> &condition)
{
    // A 100 ms timer checks the condition, and the loop waits for events in between; the condition
    // is first checked after 100 ms, so every wait lasts at least that long and ends up to 100 ms
    // late.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!condition())
            loop.quit();
    });
    check.start(100);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // No offscreen fallback is set here, so the program needs a display to open its windows.
    QApplication app(argc, argv);
    Fonts::installFontSubstitutes();
    const QString folder = programFolder();
    if (!QFile::exists(folder + QStringLiteral("/kestoradaze.mdb"))) {
        std::fprintf(stderr, "bench_mainwindow: no program folder at %s\n", qPrintable(folder));
        return 1;
    }
    Modules::setFolder(folder + QStringLiteral("/modules"));
    std::printf("%-44s %10s %-6s %-22s %s\n", "figure", "value", "unit", "target", "");

    // Form_Load: database, six players, layout.
    std::vector<double> loads;
    // A new Program each time, so every Form_Load starts fresh; only Form_Load itself is timed.
    for (int i = 0; i < 21; ++i) {
        RealServices services;
        Program program(services.services);
        program.app.AppFolder = folder;
        FrmMain &main = program.frmMain();
        QElapsedTimer timer;
        timer.start();
        main.Form_Load();
        loads.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double load = BenchFigures::median(loads);
    row("Form_Load, median of 21", load, "ms", "< 30 ms", load < 30);

    // A long flight at the 10 ms interval on a real window.
    RealServices services;
    Program program(services.services);
    program.app.AppFolder = folder;
    program.frmSEISEKI();
    program.frmTassei();
    FrmMain &main = program.frmMain();
    main.Form_Load();
    main.show();
    QApplication::processEvents();
    // The menu and the OK button start a game on the shown window.
    main.mnuFirst->trigger();
    main.cmdFra1ok->click();
    // Aim at the far east marker 54 from the jet's start at the west.
    main.Timer1->stop();
    main.Timer2->stop();
    RecordSet &table = *program.app.TownTable;
    table.moveFirst();
    table.move(53);
    map(main);
    // The target is kept now to be compared with where the jet stops.
    const Int16 targetLeft = main.vars.TargetLeft;
    int ticks = 0;
    // Counts every timeout of Timer1, the flight's 10 ms tick.
    QObject::connect(main.Timer1, &QTimer::timeout, [&] { ++ticks; });
    QElapsedTimer flight;
    flight.start();
    // The flight ends when Timer1 stops; the 20 s cap ends the wait if it never does.
    waitWhile([&] { return main.Timer1->isActive() && flight.elapsed() < 20000; });
    const double seconds = flight.nsecsElapsed() / 1e9;
    // At a 10 ms interval the ideal rate is 100 ticks a second.
    const double rate = ticks / seconds;
    row("flight ticks per second at 10 ms", rate, "/s", ">= 95 of 100", rate >= 95);
    const int left = main.vars.CurrentPlane->Left();
    // The end is exact when the left edge is within the arrival window of the target and the top
    // equals the start top plus the rise computed from the flight's offset and slope, added as
    // add16 does.
    const bool exact = std::abs(left - targetLeft) <= FlightMath::ArrivalWindow
                       && main.vars.CurrentPlane->Top()
                              == add16(main.vars.StartTop, FlightMath::rise(main.vars.FlightOffset, main.vars.FlightSlope));
    row("flight end position exact (1 = yes)", exact ? 1 : 0, "", "1", exact);

    // Idle: the jet has arrived and the marker blinks.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    // Five seconds of the event loop; the share is processor seconds over wall seconds times 100,
    // a percentage of one core.
    waitWhile([&] { return idle.elapsed() < 5000; });
    const double idleShare = 100.0 * (cpuSeconds() - cpuBefore) / (idle.nsecsElapsed() / 1e9);
    row("CPU while the marker blinks", idleShare, "%", "< 1 % of a core", idleShare < 1.0);
    std::fflush(stdout);
    // _Exit ends at once without destructors or stdio flushing, which is why stdout is flushed
    // just before.
    std::_Exit(0);
}
