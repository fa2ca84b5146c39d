/*
 * Declares the real service classes and bundles one of each in RealServices. Its Services member
 * is built from references to the members declared above it, so it must stay declared after them.
 */
#pragma once

#include "app/Services.h"
#include "sound/SoundModule.h"

// The services the program runs with: real message boxes, modal windows,
// sound, process end and clock.
class QtMessageBoxes : public MessageBoxes
{
public:
    MsgAnswer show(QWidget *parent, const MessageRequest &request) override;
    void beep() override;
};

class DialogModalWindows : public ModalWindows
{
public:
    void showModal(QDialog &window) override;
};

class ExitProcess : public ProcessControl
{
public:
    void endNow() override;
    // endNow never returns, so this object never reports an ended process.
    bool hasEnded() const override { return false; }
};

class SystemClock : public Clock
{
public:
    QDateTime now() override;
    quint32 randomSeed() override;
};

struct RealServices
{
    QtMessageBoxes messages;
    DialogModalWindows modal;
    SoundModule sound;
    ExitProcess process;
    SystemClock clock;
    Services services{messages, modal, sound, process, clock};
};
