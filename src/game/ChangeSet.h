#pragma once

class FrmMain;

// Leaving a game for the start panel, and the mode menu.
void cmdTiikihenkou_Click(FrmMain &me);
void mnuHenkou_Click(FrmMain &me);
void mnuMode_Click(FrmMain &me);
// The opened mode menu closed: whatever it put aside is dropped.
void mnuMode_Closed(FrmMain &me);
