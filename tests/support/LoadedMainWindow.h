#pragma once

#include "FakeServices.h"
#include "TestFolder.h"
#include "app/Program.h"
#include "ui/FrmMain.h"

// A main window after its load handler, over a fresh program folder, not shown.
struct LoadedMainWindow
{
    TestFolder folder;
    FakeServices fake;
    Program program{fake.services};
    FrmMain &me = load();

    FrmMain &load()
    {
        program.app.AppFolder = folder.path();
        FrmMain &main = program.frmMain();
        main.Form_Load();
        return main;
    }
};
