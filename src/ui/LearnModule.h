#pragma once

#include "ui/LearnHost.h"

class FrmMain;

// Shows the learning window on the mode and the set chosen now. The window
// is made on first use, from the learn module. Throws where the module or
// the set's map cannot be had.
void openLearnWindow(FrmMain &main, LearnMode mode);

// The learning window once made; null before.
LearnWindowApi *learnWindow(const FrmMain &main);
