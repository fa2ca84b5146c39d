#pragma once

#include "FakeServices.h"
#include "TestFolder.h"
#include "app/Program.h"

#include <QStringList>

#include <functional>

class FrmMain;
class FrmNigate;
class QDialog;

// The program as start-up leaves it (results and award windows loaded, main
// window loaded and shown) over a fresh program folder and fake services.
// Modal windows are answered with their return button, as a player would.
class GameFixture
{
public:
    explicit GameFixture(const QString &userName = QStringLiteral("たろう"));
    ~GameFixture();

    FakeServices fake;
    TestFolder folder;
    Program program;
    FrmMain &main;

    // Picks an asking order (0 sequential, 1 random) and presses Enter.
    void start(int option = 0);
    // Types an answer into the answer box and presses Enter.
    void answer(const QString &text);
    // The name of the municipality now asked.
    QString expected() const;
    // Answers every remaining question of a normal game; the 1-based question
    // numbers in misses are answered wrongly with "x".
    void playNormal(const QList<int> &misses = {});
    // Plays a perfect normal game in order and leaves it: the table names of
    // questions 1 to 59.
    QStringList playPerfectNames();
    // Opens the learner's record (F5 or its menu item); look acts while it is shown.
    void openRecord(const std::function<void(FrmNigate &)> &look, bool byKey = false);
    // The plain text of the results log.
    QString logText() const;
    QStringList sounds() const { return fake.sound.commands; }
    QStringList messages() const { return fake.messages.texts(); }
    // Names of the windows shown modally so far.
    QStringList modals() const { return fake.modal.shown; }
    int visibleMarkers() const;
};
