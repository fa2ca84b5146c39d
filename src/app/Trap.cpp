/*
 * Runs a procedure body and turns an application error, a memory shortage or another standard
 * exception into a message box; the silent form drops them.
 */
#include "app/Trap.h"

#include "app/AppError.h"
#include "app/Services.h"

#include <new>

void trap(Services &services, QWidget *parent, const std::function<void()> &body)
{
    QString description;
    try {
        body();
        return;
    } catch (const AppError &error) {
        description = error.description();
    } catch (const std::bad_alloc &) {
        description = QStringLiteral("メモリが不足しています。");
    } catch (const std::exception &error) {
        // Read as local 8-bit text.
        description = QString::fromLocal8Bit(error.what());
    }
    MsgBox(services, parent, description);
}

void trapSilently(const std::function<void()> &body)
{
    try {
        body();
    } catch (const std::exception &) {
        // The silent trap swallows the failure by design.
    }
}
