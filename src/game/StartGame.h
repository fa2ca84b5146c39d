#pragma once

class FrmMain;

// Starting a normal game: from the start panel, or again with the same settings.
void optWhich_Click(FrmMain &me, int index);
void cmdFra1ok_Click(FrmMain &me);
void imgRetry_Click(FrmMain &me);
void mnuRetry_Click(FrmMain &me);
