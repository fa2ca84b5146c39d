#pragma once

class FrmMain;

// The map: prepare it for a game, show the current question's marker and
// launch the jet, hide that marker, hide the whole map.
void ketteisub(FrmMain &me);
void map(FrmMain &me);
void maperase(FrmMain &me);
void Picerase(FrmMain &me);

// The ID of the current record of the active question list.
int currentQuestionId(FrmMain &me);
