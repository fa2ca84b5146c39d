/*
 * Runs the program under test on a private virtual X display. A temporary folder holds a copy of
 * the program folder, a home folder and a runtime folder. start brings up Xvfb, then openbox, and
 * waits until the window manager manages windows; launch then runs the program with an environment
 * that points at those folders and that display. Tests drive and inspect it through xdotool,
 * xwininfo, xprop, xkbcomp and import, each run as a child process with a timeout. A failing step
 * records its reason in m_error through fail and returns false, so callers can chain steps with &&
 * and report the last reason.
 */
#include "Desktop.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace {

// The pause between polls while waiting for the display, the window manager or a window.
constexpr int PollMs = 50;

// A test killed on its timeout must not leave its display or game behind.
void endWithParent(QProcess &process, int signal)
{
    // The modifier runs in the child before exec. PR_SET_PDEATHSIG has the kernel send signal to
    // the child when the parent thread dies.
    process.setChildProcessModifier([signal] { ::prctl(PR_SET_PDEATHSIG, signal); });
}

// Copies recursively and keeps each file's permissions, so executables stay executable. It stops
// at the first failure and leaves a partial copy. QFile::copy does not overwrite an existing
// target, so copying over a file already there fails.
bool copyFolder(const QString &from, const QString &to)
{
    QDir source(from);
    // mkpath also succeeds when the target already exists.
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    const QFileInfoList entries = source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (!copyFolder(entry.filePath(), target))
                return false;
            continue;
        }
        if (!QFile::copy(entry.filePath(), target))
            return false;
        QFile::setPermissions(target, entry.permissions());
    }
    return true;
}

// The part of a keymap dump that starts at keyword, up to its closing brace.
QPair<int, int> section(const QString &keymap, const QString &keyword)
{
    // Returns the keyword's start and the index of the brace that closes the first brace after it,
    // counting nesting. For example, in "xkb_symbols { key <A> { }; };" the depth goes 1, 2, 1, 0,
    // and the last brace is returned. The result is {-1, -1} when the keyword or a balancing brace
    // is missing.
    const int start = keymap.indexOf(keyword);
    if (start < 0)
        return {-1, -1};
    int depth = 0;
    // indexOf gives -1 when no brace follows, and then the loop never runs.
    for (int i = keymap.indexOf(QLatin1Char('{'), start); i >= 0 && i < keymap.size(); ++i) {
        if (keymap[i] == QLatin1Char('{'))
            ++depth;
        else if (keymap[i] == QLatin1Char('}') && --depth == 0)
            return {start, i};
    }
    return {-1, -1};
}

// Keys the tests never press: no symbols, or only multimedia and keypad ones.
QStringList spareKeys(const QString &keymap)
{
    // Without both sections the keymap cannot be read, and no key is offered.
    const auto [codesStart, codesEnd] = section(keymap, QStringLiteral("xkb_keycodes"));
    const auto [symbolsStart, symbolsEnd] = section(keymap, QStringLiteral("xkb_symbols"));
    if (codesStart < 0 || symbolsStart < 0)
        return {};
    // The slices run from the keyword up to, but not including, the closing brace.
    const QString codes = keymap.mid(codesStart, codesEnd - codesStart);
    const QString symbols = keymap.mid(symbolsStart, symbolsEnd - symbolsStart);

    QMap<int, QString> names;
    // Matches keycode lines such as "<AE01> = 10;", capturing the name and the number.
    static const QRegularExpression code(QStringLiteral(R"(^\s*<([^>]+)>\s*=\s*(\d+)\s*;)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = code.globalMatch(codes); it.hasNext();) {
        const auto m = it.next();
        const int number = m.captured(2).toInt();
        // X keycodes run from 8 to 255; any other number is skipped.
        if (number >= 8 && number <= 255)
            names.insert(number, m.captured(1));
    }
    QMap<QString, QStringList> bound;
    // The lazy match takes each key's body up to the first "};".
    static const QRegularExpression key(QStringLiteral(R"(key\s+<([^>]+)>\s*\{(.*?)\};)"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression list(QStringLiteral(R"(\[([^\]]*)\])"));
    for (auto it = key.globalMatch(symbols); it.hasNext();) {
        const auto m = it.next();
        QStringList syms;
        // Every bracketed symbol list of the key is merged into one list, across levels and
        // groups.
        for (auto l = list.globalMatch(m.captured(2)); l.hasNext();)
            for (const QString &s : l.next().captured(1).split(QLatin1Char(',')))
                if (!s.trimmed().isEmpty())
                    syms << s.trimmed();
        bound.insert(m.captured(1), syms);
    }
    QStringList spare;
    // QMap iterates by keycode number, so spare keys come out in ascending keycode order.
    for (const QString &name : names) {
        const QStringList syms = bound.value(name);
        // all_of is true on an empty list, so a keycode with no entry in xkb_symbols counts as
        // spare.
        const bool unused = std::all_of(syms.begin(), syms.end(), [](const QString &s) {
            return s.startsWith(QLatin1String("XF86")) || s.startsWith(QLatin1String("KP_")) ||
                   s == QLatin1String("NoSymbol") || s == QLatin1String("VoidSymbol");
        });
        if (unused)
            spare << name;
    }
    return spare;
}

// For example, 0xE9 gives "U00E9" and 0x1F600 gives "U1F600": at least four hex digits.
QString keysymName(char32_t c)
{
    return QStringLiteral("U%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Nothing is started here. If the test process dies, the program is killed outright, while Xvfb
// and openbox get SIGTERM.
Desktop::Desktop(QSize screen, int scale)
    : m_screen(screen)
    , m_scale(scale)
{
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    endWithParent(m_program, SIGKILL);
    endWithParent(m_windowManager, SIGTERM);
    endWithParent(m_xvfb, SIGTERM);
}

// The program goes first so it does not outlive its display. Then openbox and Xvfb are each asked
// to end and killed if they have not ended after 5 s.
Desktop::~Desktop()
{
    kill();
    for (QProcess *process : {&m_windowManager, &m_xvfb}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
}

// Checks the desktop's five own tools, then the caller's, listing each missing name once.
QStringList Desktop::missingTools(const QStringList &tools)
{
    QStringList missing;
    const QStringList own = {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"};
    for (const QString &tool : own + tools)
        if (!missing.contains(tool) && QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    return missing;
}

// Overwrites any earlier reason; returning false lets callers write return fail(...).
bool Desktop::fail(const QString &why)
{
    m_error = why.toUtf8();
    return false;
}

bool Desktop::start()
{
    // All work paths live in the temporary folder, so nothing can run without it.
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString home = workPath(QStringLiteral("home"));
    const QString runtime = workPath(QStringLiteral("runtime"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    QDir().mkpath(runtime);
    // XDG_RUNTIME_DIR must be private to its owner.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The empty log of the sources, not the build's: that one may hold a
    // player's history.
    if (!copyFolder(QStringLiteral(ZUNKERA_PROGRAM_DIR), folder()))
        return fail(QStringLiteral("cannot copy the program folder " ZUNKERA_PROGRAM_DIR));
    // QFile::copy does not overwrite, so the log copied with the program folder is removed first.
    QFile::remove(file(QStringLiteral("Wmiss.rtf")));
    if (!QFile::copy(QStringLiteral(ZUNKERA_SOURCE_DIR "/assets/Wmiss.rtf"),
                     file(QStringLiteral("Wmiss.rtf"))))
        return fail(QStringLiteral("cannot copy the empty results log"));
    // Leaves the log readable and writable by its owner, whatever permissions the source copy
    // carried.
    QFile::setPermissions(file(QStringLiteral("Wmiss.rtf")), QFile::ReadOwner | QFile::WriteOwner);

    // -displayfd picks a free display, so test programs can run side by side;
    // -noreset keeps the keymap when the last client leaves.
    const QString screen = QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height());
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-noreset")});
    if (!m_xvfb.waitForStarted(10000))
        return fail(QStringLiteral("Xvfb did not start"));
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // Xvfb writes the display number it picked to fd 1, ending with a newline. Reading goes on for
    // up to 20 s while it runs.
    while (!number.contains('\n') && timer.elapsed() < 20000 && m_xvfb.state() == QProcess::Running) {
        m_xvfb.waitForReadyRead(PollMs);
        number += m_xvfb.readAllStandardOutput();
    }
    // Xvfb's channels are not merged, so its error output is still there to report.
    if (!number.contains('\n'))
        return fail(QStringLiteral("Xvfb did not report its display: ") +
                    QString::fromLocal8Bit(m_xvfb.readAllStandardError()));
    // For example, "1\n" becomes ":1"; every later tool and the program use this display.
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return startWindowManager();
}

bool Desktop::startWindowManager()
{
    // environment() now carries the display that start has just found.
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(10000))
        return fail(QStringLiteral("openbox did not start"));
    // It announces itself on the root window once it manages windows.
    QElapsedTimer timer;
    timer.start();
    QString out;
    // While openbox starts up, an xprop call can fail and set m_error; only the last reason is
    // kept.
    while (timer.elapsed() < 20000 && m_windowManager.state() == QProcess::Running) {
        if (run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, 5000, &out) &&
            out.contains(QLatin1String("window id")))
            return true;
        QThread::msleep(PollMs);
    }
    // openbox runs with merged channels, so this holds both its output and its errors.
    return fail(QStringLiteral("openbox does not manage windows: ") +
                QString::fromLocal8Bit(m_windowManager.readAll()));
}

QString Desktop::folder() const
{
    return workPath(QStringLiteral("program"));
}

QString Desktop::file(const QString &name) const
{
    return folder() + QLatin1Char('/') + name;
}

QString Desktop::settingsFile() const
{
    // The settings file inside the private config home that environment() points the program at.
    return workPath(QStringLiteral("home/.config/TheKestora.conf"));
}

QString Desktop::workPath(const QString &name) const
{
    return m_dir.filePath(name);
}

QProcessEnvironment Desktop::environment() const
{
    // Starts from this process's environment and drops the variables that could steer the program
    // to another display, bus, session, language or scale. It then points HOME and the XDG folders
    // into the temporary folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "XAUTHORITY",
          "LANGUAGE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        env.remove(QString::fromLatin1(name));
    // At scale 1 QT_SCALE_FACTOR stays unset; at 2 it becomes "2", and click multiplies its points
    // by the same factor.
    if (m_scale != 1)
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(m_scale));
    // m_display is empty until start has read it from Xvfb.
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), workPath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), workPath(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), workPath(QStringLiteral("home/.local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), workPath(QStringLiteral("home/.cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), workPath(QStringLiteral("runtime")));
    // A fixed locale makes the date of a results entry predictable.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // The display is X, so the program is held to the xcb platform plugin.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.multimedia*=false"));
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    return env;
}

// Runs a tool on the display with merged output. It fails with the reason when the tool does not
// start, passes timeoutMs (it is then killed), crashes or exits non-zero.
bool Desktop::run(const QString &program, const QStringList &arguments, int timeoutMs, QString *output)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return fail(program + QStringLiteral(" did not start"));
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return fail(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
                    QStringLiteral(": timed out"));
    }
    const QString text = QString::fromUtf8(process.readAll());
    // output is set before the exit check, so a failing tool's text still reaches the caller.
    if (output)
        *output = text;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                    text);
    return true;
}

bool Desktop::mapCharacters(const QString &text)
{
    QList<char32_t> wanted;
    // Characters below 0x80 are left to the existing layout; each other character is wanted once,
    // in order of first appearance.
    for (char32_t c : text.toUcs4())
        if (c >= 0x80 && !wanted.contains(c))
            wanted << c;
    const QString dump = workPath(QStringLiteral("keymap.xkb"));
    const QString changed = workPath(QStringLiteral("keymap-changed.xkb"));
    if (!run(QStringLiteral("xkbcomp"), {QStringLiteral("-xkb"), m_display, dump}, 20000))
        return false;
    QFile in(dump);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the keymap"));
    QString keymap = QString::fromUtf8(in.readAll());
    // The keys of characters mapped before are free again: a test maps the
    // characters of each game in turn.
    QStringList spare = m_mappedKeys;
    // Keys bound by an earlier call carry U keysyms now and would not show up as spare, so they
    // are put first and reused before any new key.
    for (const QString &key : spareKeys(keymap))
        if (!spare.contains(key))
            spare << key;
    // For example, 3 spare keys for 5 characters fails before the keymap changes.
    if (spare.size() < wanted.size())
        return fail(
            QStringLiteral("only %1 spare keys for %2 characters").arg(spare.size()).arg(wanted.size()));

    // Later definitions of a key in the same section override earlier ones.
    QString keys;
    // The i-th character goes to the i-th spare key, as a one-level entry such as key <X1> { type=
    // "ONE_LEVEL", symbols[Group1]= [ U00E9 ] };.
    for (int i = 0; i < wanted.size(); ++i)
        keys += QStringLiteral("    key <%1> { type= \"ONE_LEVEL\", symbols[Group1]= [ %2 ] };\n")
                    .arg(spare[i], keysymName(wanted[i]));
    // Inserting just before the section's closing brace keeps the new entries inside xkb_symbols
    // and after the entries they override.
    const int end = section(keymap, QStringLiteral("xkb_symbols")).second;
    keymap.insert(end, keys);
    QFile out(changed);
    if (!out.open(QIODevice::WriteOnly) || out.write(keymap.toUtf8()) < 0)
        return fail(QStringLiteral("cannot write the keymap"));
    out.close();
    // Loading the changed file onto the display replaces the server's keymap; -w 0 silences
    // warnings.
    if (!run(QStringLiteral("xkbcomp"), {QStringLiteral("-w"), QStringLiteral("0"), changed, m_display},
             20000))
        return false;

    QString check;
    // "-" sends the dump to standard output, to check what the server really holds.
    if (!run(QStringLiteral("xkbcomp"), {QStringLiteral("-xkb"), m_display, QStringLiteral("-")}, 20000,
             &check))
        return false;
    // Recorded before the check, so the next call reuses these keys even when the check fails.
    m_mappedKeys = spare.mid(0, wanted.size());
    for (char32_t c : wanted)
        if (!check.contains(keysymName(c)))
            return fail(QStringLiteral("the keymap did not take the character ") + QString::fromUcs4(&c, 1));
    return true;
}

bool Desktop::launch(const QString &executable, const QString &workingDirectory)
{
    m_program.setProcessEnvironment(environment());
    // An empty workingDirectory means the copied program folder.
    m_program.setWorkingDirectory(workingDirectory.isEmpty() ? folder() : workingDirectory);
    m_program.start(executable, {});
    if (!m_program.waitForStarted(10000))
        return fail(executable + QStringLiteral(" did not start: ") + m_program.errorString());
    return true;
}

bool Desktop::waitForExit(int timeoutMs, int *exitCode)
{
    // A program that has already ended returns at once.
    if (m_program.state() != QProcess::NotRunning && !m_program.waitForFinished(timeoutMs))
        return fail(QStringLiteral("the program is still running"));
    if (exitCode)
        *exitCode = m_program.exitStatus() == QProcess::NormalExit ? m_program.exitCode() : -1;
    return true;
}

bool Desktop::isRunning() const
{
    return m_program.state() != QProcess::NotRunning;
}

QString Desktop::programMaps() const
{
    // An unreadable file, as with no running program, gives an empty string.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(m_program.processId()));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

void Desktop::kill()
{
    // kill sends SIGKILL; the wait lets the exit be collected for waitForExit.
    if (m_program.state() == QProcess::NotRunning)
        return;
    m_program.kill();
    m_program.waitForFinished(5000);
}

QString Desktop::programOutput()
{
    // readAll drains the merged buffer, so each call returns only what came after the previous
    // one.
    return QString::fromLocal8Bit(m_program.readAll());
}

bool Desktop::xdotool(const QStringList &arguments, QString *output, int timeoutMs)
{
    QProcess process;
    // Unlike run, this uses the plain system environment plus DISPLAY and keeps channels apart:
    // output gets standard output only, and a failure reports standard error.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return fail(QStringLiteral("xdotool ") + arguments.join(QLatin1Char(' ')) +
                    QStringLiteral(": timed out"));
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(QStringLiteral("xdotool ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                    QString::fromUtf8(process.readAllStandardError()));
    return true;
}

QStringList Desktop::windows(const QString &title)
{
    QString out;
    // Exit code 1 only means that no window matched: not an error to report.
    const QByteArray error = m_error;
    // The name is anchored at both ends, so only a whole-title match counts. A failure is ignored
    // and the saved reason restored, and ids come one a line.
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QLatin1Char('^') + title + QLatin1Char('$')},
            &out);
    m_error = error;
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Desktop::waitForWindow(const QString &title, int timeoutMs, const QStringList &except)
{
    QElapsedTimer timer;
    timer.start();
    // The do-while searches at least once, even with a timeout of 0. except lets a test wait for a
    // second window with the same title.
    do {
        for (const QString &window : windows(title))
            if (!except.contains(window))
                return window;
        QThread::msleep(PollMs);
    } while (timer.elapsed() < timeoutMs);
    // On timeout the result is an empty string with the reason set.
    fail(QStringLiteral("no window titled \"%1\" after %2 ms").arg(title).arg(timeoutMs));
    return QString();
}

bool Desktop::waitUntilGone(const QString &window, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QString out;
        // Lists all visible windows and compares ids. When nothing is visible xdotool fails, out
        // stays empty, and the window counts as gone.
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral(".*")},
                &out);
        if (!out.split(QLatin1Char('\n')).contains(window))
            return true;
        QThread::msleep(PollMs);
    } while (timer.elapsed() < timeoutMs);
    return fail(QStringLiteral("window %1 (\"%2\") is still shown").arg(window, title(window)));
}

QString Desktop::title(const QString &window)
{
    QString out;
    if (!xdotool({QStringLiteral("getwindowname"), window}, &out))
        return QString();
    // getwindowname ends the name with a newline, which is cut.
    return out.endsWith(QLatin1Char('\n')) ? out.chopped(1) : out;
}

QRect Desktop::geometry(const QString &window)
{
    // xdotool counts the frame twice in a framed window's position; xwininfo does not.
    QString out;
    if (!run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}, 10000, &out))
        return QRect();
    QMap<QString, int> values;
    // Parses xwininfo's "Key: value" lines, for example "Width: 640" into Width = 640. A key
    // missing from the output reads as 0.
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.contains(QLatin1Char(':')))
            values.insert(line.section(QLatin1Char(':'), 0, 0).trimmed(),
                          line.section(QLatin1Char(':'), 1).trimmed().toInt());
    return QRect(values.value(QStringLiteral("Absolute upper-left X")),
                 values.value(QStringLiteral("Absolute upper-left Y")), values.value(QStringLiteral("Width")),
                 values.value(QStringLiteral("Height")));
}

QRect Desktop::frame(const QString &window)
{
    const QRect inner = geometry(window);
    QString out;
    if (inner.isNull() ||
        !run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")},
             10000, &out))
        return QRect();
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"; absent without a frame.
    const QStringList extents = out.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    // Without a frame there is no "=", the split gives a single item, and the inner rectangle is
    // returned.
    if (extents.size() != 4)
        return inner;
    // For example, an inner rectangle at (100, 130) of 640×480 with extents 1, 1, 29, 1 becomes
    // (99, 101) of 642×510.
    return inner.adjusted(-extents[0].trimmed().toInt(), -extents[2].trimmed().toInt(),
                          extents[1].trimmed().toInt(), extents[3].trimmed().toInt());
}

bool Desktop::focus(const QString &window)
{
    // --sync waits until the window really has the focus.
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, nullptr, 5000);
}

bool Desktop::type(const QString &text)
{
    // Empty text succeeds without running xdotool; each character waits 20 ms.
    return text.isEmpty() ||
           xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}, nullptr,
                   30000);
}

bool Desktop::key(const QString &keys)
{
    // Keys are separated by spaces, so "ctrl+a Return" sends two keystrokes, 30 ms apart.
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
                   keys.split(QLatin1Char(' ')));
}

bool Desktop::click(const QString &window, QPoint at)
{
    // The point is in the program's logical pixels relative to the window; scaling turns it into
    // screen pixels.
    at *= m_scale;
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool Desktop::resize(const QString &window, const QRect &to)
{
    // Moves, then sizes, each step synced, then raises; the first failing step ends the chain.
    return xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QString::number(to.x()),
                    QString::number(to.y())}) &&
           xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window,
                    QString::number(to.width()), QString::number(to.height())}) &&
           xdotool({QStringLiteral("windowraise"), window});
}

QImage Desktop::screenshot(const QRect &area)
{
    // The counter is shared by every Desktop in the process, so no screenshot file overwrites
    // another.
    static int count = 0;
    const QString path = workPath(QStringLiteral("screen%1.png").arg(++count));
    QStringList arguments = {QStringLiteral("-display"), m_display, QStringLiteral("-window"),
                             QStringLiteral("root")};
    // A null area takes the whole root window; otherwise the crop is WxH+X+Y, for example
    // 640x480+99+101.
    if (!area.isNull())
        arguments
            << QStringLiteral("-crop")
            << QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    if (!run(QStringLiteral("import"), arguments << path, 30000))
        return QImage();
    QImage image(path);
    // The reason is set, but the null image is still returned, converted.
    if (image.isNull())
        fail(QStringLiteral("cannot read the screenshot ") + path);
    return image.convertToFormat(QImage::Format_RGB32);
}
