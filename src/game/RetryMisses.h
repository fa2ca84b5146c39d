#pragma once

class FrmMain;

// Retry-misses games: the missed municipalities asked again.
void imgRetry2_Click(FrmMain &me);
void mnuRetryOnly_Click(FrmMain &me);
void cmdreTryOk_Click(FrmMain &me);
