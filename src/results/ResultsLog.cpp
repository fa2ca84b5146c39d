#include "results/ResultsLog.h"

#include "results/Descriptor.h"
#include "results/FolderFile.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray readAllOf(int fd, const QString &path)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::pread(fd, buffer, sizeof buffer, off_t(bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw Errors::fileAccess(path, reason(errno));
        if (count == 0)
            return bytes;
        bytes.append(buffer, qsizetype(count));
    }
}

class InPlace
{
public:
    InPlace(const QString &path, Descriptor fd)
        : m_path(path)
        , m_fd(std::move(fd))
    {
    }

    QByteArray readAll() { return readAllOf(m_fd.get(), m_path); }

    void write(const QByteArray &bytes, qsizetype at)
    {
        const char *data = bytes.constData();
        qsizetype count = bytes.size();
        while (count > 0) {
            const ssize_t written = ::pwrite(m_fd.get(), data, size_t(count), off_t(at));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                fail(written < 0 ? errno : ENOSPC);
            data += written;
            at += written;
            count -= written;
        }
    }

    void truncate(qsizetype size)
    {
        if (::ftruncate(m_fd.get(), off_t(size)) != 0)
            fail();
    }

    void sync()
    {
        if (::fsync(m_fd.get()) != 0)
            fail();
    }

    void close()
    {
        if (m_fd.close() != 0)
            fail();
    }

private:
    [[noreturn]] void fail(int error = errno) { throw Errors::fileAccess(m_path, reason(error)); }

    QString m_path;
    Descriptor m_fd;
};

void saveInPlace(const QString &path, Descriptor fd, const QByteArray &document)
{
    InPlace file(path, std::move(fd));
    const std::optional<ResultsLog::InPlacePlan> plan = ResultsLog::planInPlace(file.readAll(), document);
    if (!plan)
        throw ResultsLog::notInPlace(path);
    for (size_t i = 0; i < plan->writes.size(); ++i) {
        // What the later writes build on reaches the disk first.
        if (i > 0)
            file.sync();
        file.write(plan->writes[i].bytes, plan->writes[i].at);
    }
    file.truncate(plan->size);
    file.sync();
    file.close();
}

struct Opened
{
    FolderFile file;
    Descriptor fd; // -1 where nothing is there
};

// The regular file path leads to, opened with flags; nothing opened where
// nothing is there. Looked up again where a link or nothing took its place
// between the lookup and the opening.
Opened openRegular(const QString &path, int flags)
{
    for (int tries = 0; tries < 100; ++tries) {
        FolderFile file = FolderFile::find(path);
        if (!file.exists())
            return {std::move(file), Descriptor()};
        // Anything but a regular file is refused before a byte is read or
        // written; the open file is checked again, as a pipe may have come
        // in the meantime and must not hang the game.
        if (!file.isRegular())
            throw ResultsLog::notRegular(path);
        Descriptor fd = file.open(flags | O_NONBLOCK);
        if (fd.get() < 0 && (errno == ELOOP || errno == ENOENT))
            continue;
        if (fd.get() < 0)
            throw Errors::fileAccess(path, reason(errno));
        struct stat st;
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            throw ResultsLog::notRegular(path);
        return {std::move(file), std::move(fd)};
    }
    throw Errors::fileAccess(path, reason(ELOOP));
}

} // namespace
#endif

// Planning a save in place.
namespace {

using ResultsLog::InPlacePlan;
using ResultsLog::Write;

const QByteArray OurEnding = QByteArrayLiteral("\\par\n}\n");

// An append to a log this program wrote changes only the bytes from its
// closing brace on. They are written in an order in which every state the
// file passes through reads as the old log or as the new one: the new end
// goes past the old closing brace, where the reader stops, and that brace
// gives way last, in a one-byte write that a kill cannot cut. The result is
// the very document a new file would hold.
std::optional<InPlacePlan> appendToOurs(const QByteArray &old, QByteArray document)
{
    const qsizetype brace = old.size() - 2;
    const qsizetype at = brace - 1; // the line end between the last \par and the brace
    if (!old.endsWith(OurEnding) || document.size() <= old.size() ||
        QByteArrayView(document).first(at) != QByteArrayView(old).first(at))
        return std::nullopt;
    // "\par }" still ends the old text where "\par\}" would not.
    if (document[at] != ' ')
        document.insert(at, ' ');
    return InPlacePlan{{{old.size(), document.mid(old.size())},
                        {at, document.mid(at, 1)},
                        {brace + 1, document.mid(brace + 1, 1)},
                        {brace, document.mid(brace, 1)}},
                       document.size()};
}

// Where the document's outermost group closes, or -1. The reader stops there:
// whatever lies beyond is never read.
qsizetype outermostEnd(const QByteArray &bytes)
{
    const Rtf::Reading reading = Rtf::read(bytes);
    return reading.failure == Rtf::Failure::None ? reading.end : -1;
}

// The RTF of a text to go inside another program's document, in a group of
// its own that sets every property the text depends on.
QByteArray fragment(const QString &text)
{
    static const QByteArray header = Rtf::write(QString()).chopped(OurEnding.size());
    const QByteArray written = Rtf::write(text);
    return QByteArrayLiteral("{\\pard\\plain\\uc1") +
           written.mid(header.size()).chopped(OurEnding.size() - 4) + '}';
}

QByteArray applied(QByteArray state, const Write &write)
{
    if (state.size() < write.at + write.bytes.size())
        state.resize(write.at + write.bytes.size());
    state.replace(write.at, write.bytes.size(), write.bytes);
    return state;
}

// Every state the plan passes through reads as before or after, and the end
// as after. Multi-byte writes land past the end of the document, where no
// reader looks, so that where a kill cuts one changes nothing.
bool holds(const QByteArray &old, const InPlacePlan &plan, const QString &before, const QString &after)
{
    QByteArray state = old;
    QString reading = before;
    for (const Write &write : plan.writes) {
        if (write.bytes.size() > 1) {
            // The reader must stop where the braces say: raw data (\bin) may hold a brace.
            const qsizetype end = outermostEnd(state);
            if (write.at <= end || Rtf::plainText(state.left(end + 1)) != reading)
                return false;
        }
        state = applied(state, write);
        const std::optional<QString> now = Rtf::plainText(state);
        if (!now || (*now != before && *now != after))
            return false;
        reading = *now;
    }
    if (state.size() == plan.size)
        return reading == after;
    state.truncate(plan.size);
    return Rtf::plainText(state) == after;
}

// Another program's log takes the new text inside its own outermost group,
// before the brace that closes it, which gives way last.
std::optional<InPlacePlan> appendInside(const QByteArray &old, const QString &before, const QString &after)
{
    const qsizetype brace = outermostEnd(old);
    if (brace < 0 || !after.startsWith(before) || after.size() == before.size())
        return std::nullopt;
    const QString added = after.mid(before.size());
    // The old last paragraph mark may end the old text or break its line.
    QStringList tries{added};
    if (added.startsWith(QLatin1Char('\n')))
        tries << added.mid(1);
    for (const QString &text : tries) {
        const QByteArray document = old.left(brace) + fragment(text) + QByteArrayLiteral("}\n");
        const InPlacePlan plan{{{brace + 1, document.mid(brace + 1)}, {brace, document.mid(brace, 1)}},
                               document.size()};
        if (holds(old, plan, before, after))
            return plan;
    }
    return std::nullopt;
}

// A log emptied in place: a brace right after "{\rtf1" ends the document at
// once; the empty document then goes after it, and that brace gives way last.
std::optional<InPlacePlan> emptyInPlace(const QByteArray &old, const QByteArray &document,
                                        const QString &before)
{
    static const QByteArray start = QByteArrayLiteral("{\\rtf1");
    const qsizetype at = start.size();
    if (!old.startsWith(start) || !document.startsWith(start) || document.size() <= at + 1 ||
        (old.size() > at && old[at] >= '0' && old[at] <= '9'))
        return std::nullopt;
    const InPlacePlan plan{
        {{at, QByteArrayLiteral("}")}, {at + 1, document.mid(at + 1)}, {at, document.mid(at, 1)}},
        document.size()};
    if (!holds(old, plan, before, QString()))
        return std::nullopt;
    return plan;
}

} // namespace

namespace ResultsLog {

bool isAbsent(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

#ifndef Q_OS_WIN
QByteArray read(const QString &path)
{
    if (isAbsent(path))
        throw Errors::fileNotFound(path);
    const Opened log = openRegular(path, O_RDONLY);
    if (log.fd.get() < 0)
        throw Errors::fileNotFound(path);
    return readAllOf(log.fd.get(), path);
}

void save(const QString &path, const QByteArray &document)
{
    Opened log = openRegular(path, O_RDWR);
    const bool exists = log.fd.get() >= 0;
    // Renaming over a read-only file would succeed in a writable folder, and
    // the superuser may write anything: a file without write permission is
    // refused here, so that it keeps its bytes.
    struct stat st;
    if (exists && (::fstat(log.fd.get(), &st) != 0 || !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))))
        throw Errors::fileAccess(path, reason(EACCES));

    int noNewFile = 0;
    switch (log.file.replace(document, log.fd.get(), true, noNewFile)) {
    case FolderFile::Replaced::Done:
        return;
    case FolderFile::Replaced::NoNewFile:
        // A folder that takes no new file may still hold a writable log.
        if (!exists)
            throw Errors::fileAccess(path, reason(noNewFile));
        break;
    case FolderFile::Replaced::NotKept:
        break;
    }
    saveInPlace(path, std::move(log.fd), document);
}

void keepBackup(const QString &path, const QString &backupPath)
{
    if (isAbsent(path))
        return;
    const Opened log = openRegular(path, O_RDONLY);
    if (log.fd.get() < 0)
        throw Errors::fileNotFound(path);
    const QByteArray bytes = readAllOf(log.fd.get(), path);
    const std::optional<QString> text = Rtf::plainText(bytes);
    if (text && text->isEmpty() && !isAbsent(backupPath))
        return;
    const FolderFile backup = FolderFile::find(backupPath);
    if (backup.exists() && !backup.isRegular())
        throw notRegular(backupPath);
    int noNewFile = 0;
    if (backup.replace(bytes, log.fd.get(), false, noNewFile) != FolderFile::Replaced::NoNewFile)
        return;
    // A folder that takes no new file, or keeps another player's backup from
    // being replaced, may hold a backup the player can write. Written over, it
    // may be cut short by a kill, while the log is still whole.
    Descriptor fd = backup.exists() ? backup.open(O_RDWR | O_NONBLOCK) : Descriptor();
    if (fd.get() < 0)
        throw Errors::fileAccess(backupPath, reason(noNewFile));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw notRegular(backupPath);
    InPlace file(backupPath, std::move(fd));
    file.write(bytes, 0);
    file.truncate(bytes.size());
    file.sync();
    file.close();
}

#endif

std::optional<InPlacePlan> planInPlace(const QByteArray &old, const QByteArray &document)
{
    if (std::optional<InPlacePlan> plan = appendToOurs(old, document))
        return plan;
    const std::optional<QString> after = Rtf::plainText(document);
    if (!after)
        return std::nullopt;
    const std::optional<QString> before = Rtf::plainText(old);
    if (!before)
        return std::nullopt;
    if (*before == *after)
        return InPlacePlan{{}, old.size()};
    QByteArray start = old;
    std::vector<Write> first;
    if (outermostEnd(old) < 0 && before->isEmpty()) {
        // A file of nothing but white space has no brace to give way. It
        // becomes an empty document first, in one write so short that a kill
        // cannot cut it: the kernel copies it into one page at once.
        first.push_back({0, QByteArrayLiteral("{\\rtf1}")});
        start = applied(old, first.back());
    }
    std::optional<InPlacePlan> plan =
        after->isEmpty() ? emptyInPlace(start, document, *before) : appendInside(start, *before, *after);
    if (!plan)
        return std::nullopt;
    plan->writes.insert(plan->writes.begin(), first.begin(), first.end());
    return plan;
}

AppError danglingLink(const QString &path, const QString &target)
{
    return AppError(QStringLiteral("ファイル '%1' のリンク先 '%2' が見つかりません。").arg(path, target));
}

AppError notRegular(const QString &path)
{
    return AppError(QStringLiteral("ファイル '%1' は通常のファイルではありません。").arg(path));
}

AppError busy(const QString &path)
{
    return AppError(QStringLiteral("ファイル '%1' は他のプログラムが使用中です。").arg(path));
}

AppError untrustedLink(const QString &path)
{
    return AppError(QStringLiteral("ファイル '%1' は他のユーザーが作ったリンクです。"
                                   "リンク先を書き換えないよう、読み込みも保存もしません。")
                        .arg(path));
}

AppError replacedMeanwhile(const QString &path)
{
    return AppError(QStringLiteral("ファイル '%1' は保存の直後に他のファイルと置き換えられました。"
                                   "保存した内容はこの名前にありません。")
                        .arg(path));
}

AppError notInPlace(const QString &path)
{
    return AppError(QStringLiteral("ファイル '%1' はこのフォルダーでは安全に書き換えられないため、"
                                   "保存しませんでした。フォルダーに書き込めるようにしてください。")
                        .arg(path));
}

} // namespace ResultsLog

#ifndef Q_OS_WIN
namespace {

void wakeUp(int)
{
}

// Interrupts the waits of the thread that made it every few milliseconds,
// so that a wait for a lock can give up at a deadline. Made only while the
// thread waits.
class Alarm
{
public:
    Alarm()
    {
        struct sigaction action = {};
        action.sa_handler = wakeUp;
        sigemptyset(&action.sa_mask);
        // Without SA_RESTART: the wait returns, to look at the clock.
        ::sigaction(SIGALRM, &action, &m_old);
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        ::pthread_sigmask(SIG_UNBLOCK, &alarm, &m_oldMask);
        struct sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = ::gettid(); // sigev_notify_thread_id, unnamed in this C library
        m_armed = ::timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0;
        if (m_armed) {
            constexpr long Period = 20 * 1000 * 1000;
            const struct itimerspec every = {{0, Period}, {0, Period}};
            ::timer_settime(m_timer, 0, &every, nullptr);
        }
    }
    ~Alarm()
    {
        if (m_armed)
            ::timer_delete(m_timer);
        ::pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
        ::sigaction(SIGALRM, &m_old, nullptr);
    }
    Alarm(const Alarm &) = delete;
    Alarm &operator=(const Alarm &) = delete;
    // Without a timer the wait polls instead.
    bool armed() const { return m_armed; }

private:
    struct sigaction m_old = {};
    sigset_t m_oldMask = {};
    timer_t m_timer = {};
    bool m_armed = false;
};

// Takes the write lock of the whole open file, waiting until the deadline:
// 0, or ETIMEDOUT, or why it cannot be had. An open-file lock belongs to this
// open file alone: the saves' own openings and closings of the log do not
// touch it, and it ends with the process that holds it.
int lockBefore(int fd, const QDeadlineTimer &deadline)
{
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
        return 0;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR)
        return errno;
    const Alarm alarm;
    while (!deadline.hasExpired()) {
        if (::fcntl(fd, alarm.armed() ? F_OFD_SETLKW : F_OFD_SETLK, &whole) == 0)
            return 0;
        if (errno != EINTR && errno != EAGAIN && errno != EACCES)
            return errno;
        if (!alarm.armed())
            ::usleep(20000);
    }
    return ETIMEDOUT;
}

// The log opened for its lock; a log not there yet is made, empty. Nothing
// where what is at the path changed on the way: then it is looked at again.
Descriptor openForLock(const FolderFile &file, const QString &path)
{
    if (!file.exists())
        return file.create();
    if (!file.isRegular())
        throw ResultsLog::notRegular(path);
    Descriptor fd = file.open(O_RDWR | O_NONBLOCK);
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ELOOP)
            return fd;
        throw Errors::fileAccess(path, reason(errno));
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw ResultsLog::notRegular(path);
    return fd;
}

} // namespace

LogLock::LogLock(const QString &logPath, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const FolderFile file = FolderFile::find(logPath);
        Descriptor fd = openForLock(file, logPath);
        if (fd.get() < 0)
            continue;
        const int error = lockBefore(fd.get(), deadline);
        if (error == ETIMEDOUT)
            throw ResultsLog::busy(logPath);
        if (error != 0)
            throw Errors::fileAccess(logPath, reason(error));
        // A save that replaced the log while this copy waited left the lock
        // on the file that is gone: the new one is locked instead.
        if (file.holds(fd.get())) {
            m_fd = fd.release();
            return;
        }
    } while (!deadline.hasExpired());
    throw ResultsLog::busy(logPath);
}

LogLock::~LogLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
#endif
