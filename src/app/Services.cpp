/*
 * Routes every message box through the services, giving an empty title the application title.
 */
#include "app/Services.h"

MsgAnswer MsgBox(Services &services, QWidget *parent, const QString &text, MsgButtons buttons,
                 MsgIcon icon, const QString &title)
{
    return services.messages.show(parent, {text, title.isEmpty() ? AppTitle : title, icon, buttons});
}
