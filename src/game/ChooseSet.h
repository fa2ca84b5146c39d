#pragma once

#include <QString>

class FrmMain;

// A set chosen in the prefecture menu: refused during a game, as the mode
// menu refuses; otherwise laid out, remembered for the player and shown on
// the start panel, to which the window returns as on 問題変更.
void mnuPrefecture_Click(FrmMain &me, const QString &id);

// The prefecture menu opening: its entries are greyed while a game is played.
void mnuPrefecture_Opening(FrmMain &me);

// Lays out the set and puts it in place, remembered for the player, back on
// the start panel; false, having said why, where it cannot be shown.
bool changeQuestionSet(FrmMain &me, const QString &id);

// The set the player chose last time, once the window has loaded; the
// specified set where there is none or it cannot be shown.
void restoreQuestionSet(FrmMain &me);

// The settings key under which a player's set is remembered.
QString questionSetKey(const QString &userName);
