#pragma once

class FrmMain;
enum class LearnMode;

// The results and About menu items of the main window.
void mnuSeiseki_Click(FrmMain &me);
void mnuVer_Click(FrmMain &me);

// 遊び方: the help window, made when first opened and beside the game, not over it.
void mnuHowTo_Click(FrmMain &me);

// The learner's record (苦手分析), and from it a practice game.
void mnuNigate_Click(FrmMain &me);

// 表示倍率: remembers the zoom of every window, which takes effect at the next start.
void mnuScale_Click(FrmMain &me, int percent);
// Greys the zooms at which the window would not fit the screen it is on.
void mnuScale_Opening(FrmMain &me);

// 学習: the learning window on the set chosen, greyed while a game is played.
void mnuLearn_Click(FrmMain &me, LearnMode mode);
void mnuLearn_Opening(FrmMain &me);
