/*
 * Runs an IBus daemon with the Mozc engine for one test, inside the test's scratch folders. start
 * writes the engine's configuration and component description there, writes a launcher script for
 * the game, hands every folder to an unprivileged account when the test runs as root, starts
 * dbus-run-session with the daemon, and then polls the ibus tool until the kana engine is active.
 * Every child command is built by asUser from a cleared environment that points at those folders.
 * The destructor ends the session and then any process still carrying this test's home.
 */
#include "InputMethod.h"

#include "Desktop.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Must match the engine name in the configuration written by start, because setEngine compares it
// exactly with what `ibus engine` prints.
const QString Kana = QStringLiteral("mozc-jp");
// The whole time setEngine keeps retrying while the daemon starts and registers its engines.
constexpr int StartTimeoutMs = 90000;

// Creates missing parent folders first; true only when every byte was written, so a failed mkpath
// shows up as a failed open.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Every entry is attempted even after a failure, because lchown runs before `&& ok`; the result is
// false if any call failed. Entries use lchown so a symbolic link itself changes owner, not its
// target.
bool chownTree(const QString &root, uid_t uid, gid_t gid)
{
    bool ok = ::chown(QFile::encodeName(root).constData(), uid, gid) == 0;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::lchown(QFile::encodeName(it.next()).constData(), uid, gid) == 0 && ok;
    return ok;
}

} // namespace

InputMethod::InputMethod(Desktop &desktop)
    : m_desktop(desktop)
{
    // Merged so that m_session.readAll() in setEngine's messages holds both the daemon's output
    // and its errors.
    m_session.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child: the session gets SIGTERM when the test process dies without reaching the
    // destructor.
    m_session.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

InputMethod::~InputMethod()
{
    // Gives the session five seconds to end on SIGTERM before killing it; leftover converters are
    // then found by their environment.
    if (m_session.state() != QProcess::NotRunning) {
        m_session.terminate();
        if (!m_session.waitForFinished(5000)) {
            m_session.kill();
            m_session.waitForFinished(2000);
        }
    }
    stopLeftovers();
}

QStringList InputMethod::missingTools()
{
    // Command names are checked by Desktop; the two engine binaries live outside PATH, so they are
    // checked by path for being executable.
    QStringList missing = Desktop::missingTools({"ibus-daemon", "ibus", "dbus-run-session", "setpriv"});
    for (const char *file : {"/usr/lib/ibus-mozc/ibus-engine-mozc", "/usr/lib/mozc/mozc_server"})
        if (!QFileInfo(QString::fromLatin1(file)).isExecutable())
            missing << QString::fromLatin1(file);
    return missing;
}

bool InputMethod::fail(const QString &why)
{
    m_error = why.toUtf8();
    return false;
}

// Entries for `env -i`, so the children see only these variables; every folder lies in the test's
// scratch space, never the real home.
QStringList InputMethod::environment() const
{
    const QString home = m_desktop.workPath(QStringLiteral("home"));
    // The system's tools only: an engine written in a scripting language must
    // not meet another installation of that language.
    return {QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("HOME=") + home,
            QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
            QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache"),
            QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/.local/share"),
            QStringLiteral("XDG_RUNTIME_DIR=") + m_desktop.workPath(QStringLiteral("runtime")),
            QStringLiteral("DISPLAY=") + m_desktop.display(),
            // Only the engines the test uses: registering every installed one
            // takes the daemon many seconds.
            QStringLiteral("IBUS_COMPONENT_PATH=") + m_desktop.workPath(QStringLiteral("ibus-components")),
            QStringLiteral("LANG=C.UTF-8")};
}

// Non-root example: `env -i PATH=/usr/bin:/bin HOME=... ibus engine`. As root the same line is
// prefixed with `setpriv --reuid=<uid> --regid=<gid> --clear-groups`, using the numeric ids start
// stored.
QStringList InputMethod::asUser(const QStringList &command) const
{
    QStringList line;
    if (!m_user.isEmpty())
        line << QStringLiteral("setpriv") << QStringLiteral("--reuid=") + m_user
             << QStringLiteral("--regid=") + m_group << QStringLiteral("--clear-groups");
    return line + QStringList{QStringLiteral("env"), QStringLiteral("-i")} + environment() + command;
}

bool InputMethod::start()
{
    const passwd *user = nullptr;
    if (::geteuid() == 0) {
        // Any unprivileged account will do; every folder it uses is the test's.
        user = ::getpwnam("nobody");
        if (!user)
            return fail(QStringLiteral("no unprivileged user \"nobody\" to run the input method as"));
        m_user = QString::number(user->pw_uid);
        m_group = QString::number(user->pw_gid);
    }

    // Kana input from the start, as a player switches it on.
    const QString config = m_desktop.workPath(QStringLiteral("home/.config/mozc/ibus_config.textproto"));
    // active_on_launch makes the engine start in kana input without a key press.
    if (!writeFile(config, "engines {\n  name : \"mozc-jp\"\n  longname : \"Mozc\"\n  layout : \"default\"\n"
                           "  layout_variant : \"\"\n  layout_option : \"\"\n  rank : 80\n}\n"
                           "active_on_launch: True\n"))
        return fail(QStringLiteral("cannot write the engine's configuration"));

    const QString component = m_desktop.workPath(QStringLiteral("ibus-components/mozc.xml"));
    QDir().mkpath(QFileInfo(component).path());
    // QFile::copy does not overwrite, so this fails if start already ran in the same scratch
    // space.
    if (!QFile::copy(QStringLiteral("/usr/share/ibus/component/mozc.xml"), component))
        return fail(QStringLiteral("cannot copy the engine's component description"));

    m_launcher = m_desktop.workPath(QStringLiteral("with-input-method"));
    QByteArray script = "#!/bin/sh\nexport QT_IM_MODULE=ibus\nexec ";
    if (user)
        script += "setpriv --reuid=" + m_user.toUtf8() + " --regid=" + m_group.toUtf8() + " --clear-groups ";
    script += "'" ZUNKERA_EXE "'\n";
    // Read and execute for owner and others, so the unprivileged account can run a script that
    // root owns.
    if (!writeFile(m_launcher, script) ||
        !QFile::setPermissions(m_launcher,
                               QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther))
        return fail(QStringLiteral("cannot write the game's launcher"));
    // Comes after every file above is written, so the whole scratch space, including the
    // launcher's folder, belongs to that account.
    if (user && !chownTree(m_desktop.workPath(QString()), user->pw_uid, user->pw_gid))
        return fail(QStringLiteral("cannot hand the test's folders to the input method's user"));

    // --replace takes over any daemon already on that bus; panel, emoji and config services are
    // switched off.
    const QStringList line =
        asUser({QStringLiteral("dbus-run-session"), QStringLiteral("--"), QStringLiteral("ibus-daemon"),
                QStringLiteral("--panel=disable"), QStringLiteral("--emoji-extension=disable"),
                QStringLiteral("--config=disable"), QStringLiteral("--replace")});
    m_session.start(line.first(), line.mid(1));
    if (!m_session.waitForStarted(10000))
        return fail(QStringLiteral("the input method's session did not start"));

    return setEngine(Kana);
}

bool InputMethod::ibus(const QStringList &arguments, QString *output)
{
    const QStringList line = asUser(QStringList{QStringLiteral("ibus")} + arguments);
    QProcess process;
    process.start(line.first(), line.mid(1));
    // Twenty seconds per call, then killed; the message names the arguments.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(2000);
        return fail(QStringLiteral("ibus ") + arguments.join(QLatin1Char(' ')) +
                    QStringLiteral(": timed out"));
    }
    // Trimmed standard output goes to output even when the call fails.
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (output)
        *output = out;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(QStringLiteral("ibus %1 (exit %2): %3 %4")
                        .arg(arguments.join(QLatin1Char(' ')))
                        .arg(process.exitCode())
                        .arg(out, QString::fromUtf8(process.readAllStandardError())));
    return true;
}

bool InputMethod::setEngine(const QString &engine)
{
    QString now;
    QElapsedTimer timer;
    timer.start();
    // The daemon may still be starting and loading its engines, slowly on a
    // busy machine.
    // Setting reports failure when it cannot also set a keyboard layout, which
    // the test does not want: what counts is the engine that is then active.
    while ((ibus({QStringLiteral("engine"), engine}), !ibus({QStringLiteral("engine")}, &now)) ||
           now != engine) {
        // A session that has ended will never switch, so this fails at once instead of waiting out
        // the timeout.
        if (m_session.state() == QProcess::NotRunning)
            return fail(QStringLiteral("the input method ended: ") + QString::fromUtf8(m_session.readAll()));
        if (timer.elapsed() > StartTimeoutMs)
            return fail(QStringLiteral("the input method did not switch to %1: %2\n%3")
                            .arg(engine, QString::fromUtf8(m_error), QString::fromUtf8(m_session.readAll())));
        QThread::msleep(200);
    }
    return true;
}

void InputMethod::stopLeftovers()
{
    // The engine's converter outlives the session; end the ones of this test
    // only, known by the folders they were given.
    const QByteArray mine = "HOME=" + QFile::encodeName(m_desktop.workPath(QStringLiteral("home")));
    // Names that start with a digit, so only process folders are read.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        // Environments that cannot be read, such as those of other users' processes when not root,
        // are skipped.
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        // The environment is NUL-separated; only an entry equal to this exact HOME matches. Only
        // SIGTERM is sent, without waiting for the process to end.
        if (environ.readAll().split('\0').contains(mine))
            ::kill(pid.toInt(), SIGTERM);
    }
}
