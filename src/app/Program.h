#pragma once

#include "app/AppState.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

struct Services;
class FrmMain;
class FrmLogin;
class FrmSplash;
class FrmSEISEKI;
class FrmTassei;
class FrmAbout;

// One run of the program: the application-wide variables, the services, and
// the windows, each created once and kept until it is unloaded.
class Program
{
public:
    explicit Program(Services &services);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    AppState app;
    Services &services;

    // Each window is created (and its load handler run) on first use.
    FrmMain &frmMain();
    FrmLogin &frmLogin();
    FrmSplash &frmSplash();
    FrmSEISEKI &frmSEISEKI();
    FrmTassei &frmTassei();
    FrmAbout &frmAbout();

    bool isLoaded(const QWidget *window) const;
    bool isFrmTasseiLoaded() const { return !m_frmTassei.isNull(); }
    bool isFrmSEISEKILoaded() const { return !m_frmSEISEKI.isNull(); }
    bool isFrmAboutLoaded() const { return !m_frmAbout.isNull(); }
    bool isFrmSplashLoaded() const { return !m_frmSplash.isNull(); }
    // Loaded windows in the order they were loaded.
    QList<QWidget *> loadedWindows() const;
    // Hides and destroys a window; safe inside the window's own handlers.
    void unload(QWidget *window);

private:
    template <typename W>
    W &load(QPointer<W> &slot);

    QPointer<FrmMain> m_frmMain;
    QPointer<FrmLogin> m_frmLogin;
    QPointer<FrmSplash> m_frmSplash;
    QPointer<FrmSEISEKI> m_frmSEISEKI;
    QPointer<FrmTassei> m_frmTassei;
    QPointer<FrmAbout> m_frmAbout;
    QList<QPointer<QWidget>> m_loaded;
};
