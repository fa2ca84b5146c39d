#pragma once

#include <functional>

class QWidget;
struct Services;

// The error trap of a procedure: runs its body; a failure ends the body at once,
// keeps what it had done, and shows the failure's description in a message box
// with an OK button and the application title. The caller is not told.
void trap(Services &services, QWidget *parent, const std::function<void()> &body);

// The same trap without the message.
void trapSilently(const std::function<void()> &body);
