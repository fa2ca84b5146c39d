#include "app/modJapan.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "game/TownMemory.h"
#include "results/Seiseki.h"
#include "ui/FrmLogin.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/FrmSplash.h"
#include "ui/FrmTassei.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace modJapan {

QString programFolder(const QString &workingDirectory)
{
    QString folder = QDir::toNativeSeparators(workingDirectory);
    while (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    return folder;
}

void Main(Program &program)
{
    // The main window's instance is made when it is loaded (step 6): building
    // its controls first would only keep the player waiting for the name dialog.
    program.app.AppFolder = programFolder(QDir::currentPath());

    FrmLogin &login = program.frmLogin();
    program.services.modal.showModal(login);
    if (program.services.process.hasEnded())
        return;
    if (program.isLoaded(&login))
        program.unload(&login);

    FrmSplash &splash = program.frmSplash();
    splash.show();
    splash.repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Games the log could not take last time; where it still cannot, they wait.
    trapSilently(
        [&] { addKeptEntriesAtStart(program.app.path(QStringLiteral("/Wmiss.rtf")), program.app.UserName); });

    program.frmSEISEKI();
    program.frmTassei();

    FrmMain &main = program.frmMain();
    main.Form_Load();

    main.show();
    // Once the window is up: a first build from a long log takes a moment.
    QTimer::singleShot(0, &main, [&main] { builtTownMemory(main); });
    QApplication::exec();
}

} // namespace modJapan
