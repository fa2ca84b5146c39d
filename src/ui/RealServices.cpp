/*
 * Implements the services the program runs with on top of Qt and the C library: message boxes, the
 * application beep, modal dialogs, an immediate process end, and the clock. Most methods are a
 * single call. Only show does any translation: it maps a request's icon and button set onto a
 * QMessageBox, then maps the clicked button back to an MsgAnswer.
 */
#include "ui/RealServices.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

MsgAnswer QtMessageBoxes::show(QWidget *parent, const MessageRequest &request)
{
    QMessageBox box(parent);
    box.setWindowTitle(request.title);
    // Message texts break lines with a lone carriage return.
    QString text = request.text;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    switch (request.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    // Only YesNo gets two buttons; every other button set falls through to a single OK button,
    // whose answer is always Ok.
    if (request.buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
        // Any result other than the Yes button counts as No, closing the box included.
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::Ok;
}

void QtMessageBoxes::beep()
{
    QApplication::beep();
}

void DialogModalWindows::showModal(QDialog &window)
{
    window.exec();
}

void ExitProcess::endNow()
{
    // _Exit skips atexit handlers and stdio flushing, so pending C output is flushed first; the
    // exit code is always 0.
    std::fflush(nullptr);
    std::_Exit(0);
}

QDateTime SystemClock::now()
{
    return QDateTime::currentDateTime();
}

quint32 SystemClock::randomSeed()
{
    return QRandomGenerator::system()->generate();
}
