/*
 * Owns the windows of one run. Each accessor creates its window once, records it in m_loaded and,
 * for all but the main window, runs Form_Load. Later calls return the same window until unload
 * clears its slot. QPointer slots turn null when a window is destroyed, so loadedWindows skips
 * destroyed windows and the destructor deletes only the live ones.
 */
#include "app/Program.h"

#include "app/Services.h"
#include "ui/FrmAbout.h"
#include "ui/FrmLogin.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/FrmSplash.h"
#include "ui/FrmTassei.h"

Program::Program(Services &services) : services(services) {}

Program::~Program()
{
    // A destroyed window yields a null pointer here, and deleting null does nothing.
    for (const QPointer<QWidget> &window : std::as_const(m_loaded))
        delete window.data();
}

template <typename W>
W &Program::load(QPointer<W> &slot)
{
    // The slot is null before first use and after unload, so an unloaded window is made anew and
    // its load handler runs again.
    if (!slot) {
        slot = new W(*this);
        // Recorded before Form_Load, so the window already counts as loaded inside its own load
        // handler.
        m_loaded.append(slot.data());
        slot->Form_Load();
    }
    return *slot;
}

FrmMain &Program::frmMain()
{
    // The main window's load handler runs at a step of its own in start-up.
    if (!m_frmMain) {
        m_frmMain = new FrmMain(*this);
        m_loaded.append(m_frmMain.data());
    }
    return *m_frmMain;
}

FrmLogin &Program::frmLogin()
{
    return load(m_frmLogin);
}

FrmSplash &Program::frmSplash()
{
    return load(m_frmSplash);
}

FrmSEISEKI &Program::frmSEISEKI()
{
    return load(m_frmSEISEKI);
}

FrmTassei &Program::frmTassei()
{
    return load(m_frmTassei);
}

FrmAbout &Program::frmAbout()
{
    return load(m_frmAbout);
}

bool Program::isLoaded(const QWidget *window) const
{
    return window && loadedWindows().contains(const_cast<QWidget *>(window));
}

QList<QWidget *> Program::loadedWindows() const
{
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &window : m_loaded) {
        if (window)
            windows.append(window.data());
    }
    return windows;
}

void Program::unload(QWidget *window)
{
    if (!window)
        return;
    // The window leaves the list and its slot is cleared at once, so an accessor called before the
    // deferred deletion makes a new window.
    m_loaded.removeAll(window);
    if (window == m_frmMain)
        m_frmMain.clear();
    if (window == m_frmLogin)
        m_frmLogin.clear();
    if (window == m_frmSplash)
        m_frmSplash.clear();
    if (window == m_frmSEISEKI)
        m_frmSEISEKI.clear();
    if (window == m_frmTassei)
        m_frmTassei.clear();
    if (window == m_frmAbout)
        m_frmAbout.clear();
    window->hide();
    // It may be unloading from inside one of its own handlers or modal loops.
    window->deleteLater();
}
