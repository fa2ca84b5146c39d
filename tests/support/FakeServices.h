#pragma once

#include "app/Services.h"
#include "sound/SoundOutput.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>

class QDialog;

// Test services: they record what the player would have seen and heard, and
// answer message boxes and modal windows as a test tells them to.
class FakeMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
    };
    MsgAnswer show(QWidget *parent, const MessageRequest &request) override;
    void beep() override { ++beeps; }

    QList<Shown> shown;
    int beeps = 0;
    // Answer to a Yes/No box; OK boxes always answer OK.
    MsgAnswer yesNoAnswer = MsgAnswer::Yes;
    // Runs while the box is "open", if set.
    std::function<void(const MessageRequest &)> onShow;

    QStringList texts() const;
    void clear() { shown.clear(); }
};

class FakeModalWindows : public ModalWindows
{
public:
    void showModal(QDialog &window) override;

    QStringList shown; // object names of the windows shown
    // Acts for the player while the window is shown (for example clicks its
    // return button); without it the window is simply hidden again.
    std::function<void(QDialog &)> onShow;
};

class FakeSoundOutput : public SoundOutput
{
public:
    void command(const QString &player, const QString &command, const QString &file) override;
    QStringList commands; // "player command", in order
};

class FakeProcess : public ProcessControl
{
public:
    void endNow() override { ++ends; }
    bool hasEnded() const override { return ends > 0; }
    int ends = 0;
};

class FakeClock : public Clock
{
public:
    QDateTime now() override { return time; }
    quint32 randomSeed() override { return ++seed; }
    QDateTime time = QDateTime(QDate(2024, 5, 7), QTime(9, 5, 7));
    quint32 seed = 0;
};

struct FakeServices
{
    FakeMessageBoxes messages;
    FakeModalWindows modal;
    FakeSoundOutput sound;
    FakeProcess process;
    FakeClock clock;
    Services services{messages, modal, sound, process, clock};
};
