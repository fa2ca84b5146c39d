#pragma once

class FrmMain;

// Answering a question of a normal game, and the judge of every answer.
void cmdOK_Click(FrmMain &me);
void hantei(FrmMain &me);
