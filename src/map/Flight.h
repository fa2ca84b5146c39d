#pragma once

class FrmMain;

// The jet's flight to the marker of the open question, and the marker's blink.
void PlaneImage(FrmMain &me);
double PlaneSlope(FrmMain &me);
void PlaneStep(FrmMain &me);
void Timer1_Timer(FrmMain &me);
void Timer2_Timer(FrmMain &me);

void launchFlight(FrmMain &me);
// Stops the jet and the blink, and leaves the marker steadily visible.
void stopFlight(FrmMain &me);
// After an answer: both plane pictures hidden and moved to where the jet stopped.
void handOverSprites(FrmMain &me);

void mnuFirst_Click(FrmMain &me);
void mnuMiddle_Click(FrmMain &me);
void mnuSlow_Click(FrmMain &me);
