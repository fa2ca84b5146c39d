#pragma once

class FrmMain;

// Scores the game just ended and appends its entry to the results log.
void seiseki(FrmMain &me);
