#pragma once

#include <QDateTime>
#include <QString>

class QDialog;
class QWidget;
class SoundOutput;

// The application title: the title of every message box without one of its own.
inline const QString AppTitle = QStringLiteral("Zunkera");

enum class MsgIcon { None, Exclamation, Question, Information, Critical };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

struct MessageRequest
{
    QString text; // a line break inside is a single carriage return
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// Every message box and the system beep go through here.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual MsgAnswer show(QWidget *parent, const MessageRequest &request) = 0;
    virtual void beep() = 0;
};

// Shows a window modally: returns once the window is hidden or closed.
class ModalWindows
{
public:
    virtual ~ModalWindows() = default;
    virtual void showModal(QDialog &window) = 0;
};

class ProcessControl
{
public:
    virtual ~ProcessControl() = default;
    // Ends the program at once; the real one does not return.
    virtual void endNow() = 0;
    // Only a test's process control comes back from endNow.
    virtual bool hasEnded() const = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;
    virtual quint32 randomSeed() = 0;
};

struct Services
{
    MessageBoxes &messages;
    ModalWindows &modal;
    SoundOutput &sound;
    ProcessControl &process;
    Clock &clock;
};

// A message box; an empty title means the application title.
MsgAnswer MsgBox(Services &services, QWidget *parent, const QString &text,
                 MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString &title = QString());
