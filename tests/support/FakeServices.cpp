/*
 * Test doubles for message boxes, modal windows and sound that log each call for later checks and
 * hand control to a test's handler.
 */
#include "FakeServices.h"

#include <QDialog>

MsgAnswer FakeMessageBoxes::show(QWidget *, const MessageRequest &request)
{
    shown.append({request.text, request.title, request.icon, request.buttons});
    if (onShow)
        onShow(request);
    // Yes/No boxes answer with yesNoAnswer; every other button set answers Ok.
    return request.buttons == MsgButtons::YesNo ? yesNoAnswer : MsgAnswer::Ok;
}

QStringList FakeMessageBoxes::texts() const
{
    QStringList result;
    for (const Shown &box : shown)
        result.append(box.text);
    return result;
}

void FakeModalWindows::showModal(QDialog &window)
{
    shown.append(window.objectName());
    window.setModal(true);
    window.show();
    if (onShow)
        onShow(window);
    else
        window.hide();
}

void FakeSoundOutput::command(const QString &player, const QString &command, const QString &)
{
    commands.append(player + QLatin1Char(' ') + command);
}
