#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class Desktop;

// A real Japanese input method on a test's display: an IBus daemon with the
// Mozc engine in a private D-Bus session, started in kana input. Mozc refuses
// to run as root, so when the test is root the daemon, and the game that must
// talk to it, run as an unprivileged user over the test's own folders.
class InputMethod
{
  public:
    explicit InputMethod(Desktop &desktop);
    ~InputMethod();
    InputMethod(const InputMethod &) = delete;
    InputMethod &operator=(const InputMethod &) = delete;

    // The tools among those needed that are not installed; empty when all are.
    static QStringList missingTools();

    bool start();
    // A program that starts the game with the input method, for Desktop::launch.
    QString gameLauncher() const { return m_launcher; }

    const char *error() const { return m_error.constData(); }

  private:
    bool ibus(const QStringList &arguments, QString *output = nullptr);
    bool setEngine(const QString &engine);
    QStringList asUser(const QStringList &command) const;
    QStringList environment() const;
    void stopLeftovers();
    bool fail(const QString &why);

    Desktop &m_desktop;
    QProcess m_session;
    QString m_user; // numeric ids; empty when the test is not root
    QString m_group;
    QString m_launcher;
    QByteArray m_error;
};
