#pragma once

class FrmMain;

// The results and About menu items of the main window.
void mnuSeiseki_Click(FrmMain &me);
void mnuVer_Click(FrmMain &me);
