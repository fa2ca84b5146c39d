#pragma once

#include "game/Practice.h"

#include <QList>

class FrmMain;

// The towns of the set being played due for review today (by the memory's
// clock), most overdue first; all of them, or at most limit.
QList<PracticeTown> dueTownsOfSet(FrmMain &me, int limit);

// ファイル opening: "今日の復習 (n)" with the towns due today, greyed with
// none and while a game is played.
void mnuFile_Opening(FrmMain &me);

// 今日の復習: the due towns, at most 20, played as a practice is, under their
// own caption.
void mnuReview_Click(FrmMain &me);
