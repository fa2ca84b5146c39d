#pragma once

class FrmMain;
class PendingEntries;
class QString;
class RichTextBox;

// Scores the game just ended and appends its entry to the results log.
void seiseki(FrmMain &me);

// Loads the log at path into one box and saves it with the entry appended from
// the other, as one step that no other copy of the game can come between.
void appendToLog(RichTextBox &loaded, RichTextBox &saving, const QString &entry, const QString &path);

// The same after the entries kept for the log from games it could not take,
// where it does not hold them yet. Where the log cannot take it, the entry is
// kept too, and the failure says so.
void appendOrKeep(RichTextBox &loaded, RichTextBox &saving, const QString &entry, const QString &path,
                  const PendingEntries &pending);

// Adds the entries kept for the log that it does not hold yet; the caller
// holds the log's lock.
void addKeptEntries(const QString &path, const PendingEntries &pending);

// The same at the start of the program, not waiting long for the log.
void addKeptEntriesAtStart(const QString &path, const QString &player);
