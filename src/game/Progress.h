#pragma once

class FrmMain;

// The end of a game of either kind, and the remaining-count display.
void han(FrmMain &me);
void txtKaisuu_Change(FrmMain &me);
