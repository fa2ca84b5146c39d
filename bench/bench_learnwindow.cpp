// Opening the learning window, from the menu's click to the page painted, at
// scale 2 on the largest set. Run under a real display (xvfb-run).
#include "BenchFigures.h"
#include "app/Modules.h"
#include "app/Program.h"
#include "game/ChooseSet.h"
#include "ui/Fonts.h"
#include "ui/FrmMain.h"
#include "ui/LearnModule.h"
#include "ui/MainMenus.h"
#include "ui/RealServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <vector>

namespace {

// A fresh window each time: the first opening is the one the player waits for.
// The very first also loads the module.
double openingMs(FrmMain &main, LearnMode mode)
{
    QElapsedTimer timer;
    timer.start();
    mnuLearn_Click(main, mode);
    QWidget *window = learnWindow(main)->widget();
    window->repaint();
    QApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    delete window;
    QApplication::processEvents();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    BenchFigures::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    Fonts::installFontSubstitutes();
    const QString folder = BenchFigures::programFolder();
    if (!QFile::exists(folder + QStringLiteral("/japan.atlas"))) {
        std::fprintf(stderr, "bench_learnwindow: no program folder at %s\n", qPrintable(folder));
        return 1;
    }
    Modules::setFolder(folder + QStringLiteral("/modules"));
    std::printf("%-44s %10s %-6s %-22s %s\n", "figure", "value", "unit", "target", "");

    RealServices services;
    Program program(services.services);
    program.app.AppFolder = folder;
    FrmMain &main = program.frmMain();
    main.Form_Load();
    std::vector<double> fukushima, largestFind, largestExplore;
    const double first = openingMs(main, LearnMode::Find);
    BenchFigures::row("learning window's first, module loaded, 福島県", first, "ms", "< 150 ms", first < 150);
    for (int i = 0; i < 11; ++i)
        fukushima.push_back(openingMs(main, LearnMode::Find));
    // The default prefecture is laid out from the atlas data at the opening; another
    // set was laid out when it was chosen.
    BenchFigures::row("learning window, 福島県 laid out, at 2x", BenchFigures::median(fukushima), "ms",
                      "< 150 ms", BenchFigures::median(fukushima) < 150);
    changeQuestionSet(main, QStringLiteral("01a"));
    for (int i = 0; i < 11; ++i) {
        largestFind.push_back(openingMs(main, LearnMode::Find));
        largestExplore.push_back(openingMs(main, LearnMode::Explore));
    }
    const double find = BenchFigures::median(largestFind);
    const double explore = BenchFigures::median(largestExplore);
    BenchFigures::row("learning window 地図で探す, 道央, at 2x", find, "ms", "< 150 ms", find < 150);
    BenchFigures::row("learning window 地図で学ぶ, 道央, at 2x", explore, "ms", "< 150 ms", explore < 150);
    std::fflush(stdout);
    std::_Exit(0);
}
