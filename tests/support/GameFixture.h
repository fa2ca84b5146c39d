#pragma once

#include "FakeServices.h"
#include "TestFolder.h"
#include "app/Program.h"

#include <QStringList>

class FrmMain;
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
    // The plain text of the results log.
    QString logText() const;
    QStringList sounds() const { return fake.sound.commands; }
    QStringList messages() const { return fake.messages.texts(); }
    // Names of the windows shown modally so far.
    QStringList modals() const { return fake.modal.shown; }
    int visibleMarkers() const;
};
