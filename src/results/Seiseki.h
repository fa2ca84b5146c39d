#pragma once

class FrmMain;
class QString;
class RichTextBox;

// Scores the game just ended and appends its entry to the results log.
void seiseki(FrmMain &me);

// Loads the log at path into one box and saves it with the entry appended from
// the other, as one step that no other copy of the game can come between.
void appendToLog(RichTextBox &loaded, RichTextBox &saving, const QString &entry, const QString &path);
