#pragma once

class FrmMain;
class QString;

// Retry-misses games: the missed municipalities asked again.
void imgRetry2_Click(FrmMain &me);
void mnuRetryOnly_Click(FrmMain &me);
void cmdreTryOk_Click(FrmMain &me);

// The body of imgRetry2_Click: the misses in MissList asked again under this
// window caption.
void startRetryGame(FrmMain &me, const QString &caption);
