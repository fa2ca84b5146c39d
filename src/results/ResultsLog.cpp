#include "results/ResultsLog.h"

#include "results/RtfReader.h"
#include "results/RtfWriter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Links that lead nowhere and anything but a regular file are refused before
// a byte is read or written.
void refuseOddFiles(const QString &path, const QFileInfo &info)
{
    if (info.isSymLink() && !info.exists())
        throw ResultsLog::danglingLink(path, info.symLinkTarget());
    if (info.exists() && !info.isFile())
        throw ResultsLog::notRegular(path);
}

// The file that path leads to. A link is followed only if the player or the
// owner of the folder it lies in made it, as the kernel's protected links
// are: in a folder others may write, anyone else's link could lead the
// player's save into any file of the player.
QString trustedTarget(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link;
        if (::lstat(encoded(current).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return current;
        const QString folder = QFileInfo(current).absolutePath();
        struct stat dir;
        if (::stat(encoded(folder).constData(), &dir) != 0)
            throw Errors::fileAccess(path, reason(errno));
        if (link.st_uid != ::geteuid() && link.st_uid != dir.st_uid)
            throw ResultsLog::untrustedLink(path);
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(encoded(current).constData(), target.data(), size_t(target.size()));
        if (length < 0)
            throw Errors::fileAccess(path, reason(errno));
        target.truncate(length);
        // Joined, not cleaned: ".." after a linked folder is the system's to resolve.
        current = target.startsWith('/') ? QFile::decodeName(target)
                                         : folder + QLatin1Char('/') + QFile::decodeName(target);
    }
    throw Errors::fileAccess(path, reason(ELOOP));
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a failure to close is seen.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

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
  InPlace(const QString &path, const QString &target)
      : m_path(path)
      , m_fd(::open(encoded(target).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC))
  {
      if (m_fd.get() < 0)
          fail();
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

void saveInPlace(const QString &path, const QString &target, const QByteArray &document)
{
    InPlace file(path, target);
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

bool canWrite(const QString &target)
{
    const Descriptor fd(::open(encoded(target).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    return fd.get() >= 0;
}

// The names of a file's extended attributes (its ACL among them).
std::optional<QList<QByteArray>> attributeNames(const QString &path, int fd)
{
    for (;;) {
        const ssize_t size =
            fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::llistxattr(encoded(path).constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<QList<QByteArray>>(QList<QByteArray>()) : std::nullopt;
        QByteArray names(size, Qt::Uninitialized);
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, names.data(), size_t(size))
                                    : ::llistxattr(encoded(path).constData(), names.data(), size_t(size));
        if (got < 0 && errno == ERANGE)
            continue; // one was added in the meantime
        if (got < 0)
            return std::nullopt;
        names.truncate(got);
        QList<QByteArray> list = names.split('\0');
        list.removeAll(QByteArray());
        return list;
    }
}

// The new file takes the old one's mode, ACL and other extended attributes,
// so that a save gives no one rights the log did not give, and takes none away.
bool keepAttributes(int fd, const QString &model, const struct stat &old)
{
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    const std::optional<QList<QByteArray>> names = attributeNames(model, -1);
    const std::optional<QList<QByteArray>> inherited = attributeNames(QString(), fd);
    if (!names || !inherited)
        return false;
    // An ACL the folder hands to every new file is not the log's.
    for (const QByteArray &name : *inherited) {
        if (!names->contains(name) && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    }
    for (const QByteArray &name : *names) {
        const ssize_t size = ::lgetxattr(encoded(model).constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got =
            ::lgetxattr(encoded(model).constData(), name.constData(), value.data(), size_t(size));
        if (got < 0)
            return false;
        value.truncate(got);
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

// The new file takes the old one's owner and group, so that a log shared by
// several players stays open to all of them. Only where the system allows it.
bool keepOwner(int fd, const struct stat &old)
{
    struct stat mine;
    if (::fstat(fd, &mine) != 0)
        return false;
    if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid)
        return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

enum class Replaced { Done, NoNewFile, NotKept };

// Writes bytes to a new file that then replaces target in one step, with the
// owner and attributes of model. Changes nothing where the folder takes no
// new file, or where the owner or attributes cannot all be kept and
// keepAll says they must.
Replaced replace(const QString &path, const QString &target, const QByteArray &bytes, const QString &model,
                 bool keepAll, QString &noNewFile)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        noNewFile = file.errorString();
        return Replaced::NoNewFile;
    }
    struct stat old;
    if (::stat(encoded(model).constData(), &old) == 0) {
        const bool owner = keepOwner(file.handle(), old);
        const bool attributes = keepAttributes(file.handle(), model, old);
        if (keepAll && !(owner && attributes)) {
            file.cancelWriting();
            return Replaced::NotKept;
        }
    }
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Errors::fileAccess(path, file.errorString());
    // The new file reaches the disk before it replaces the old one, so that
    // not even a power cut leaves the log truncated.
    if (::fsync(file.handle()) != 0)
        throw Errors::fileAccess(path, reason(errno));
    if (!file.commit())
        throw Errors::fileAccess(path, file.errorString());
    return Replaced::Done;
}

} // namespace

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

QByteArray read(const QString &path)
{
    if (isAbsent(path))
        throw Errors::fileNotFound(path);
    const QString target = trustedTarget(path);
    refuseOddFiles(path, QFileInfo(path));
    // Opened without blocking and checked again on the open file: a pipe put
    // there in the meantime must not hang the game.
    const Descriptor fd(::open(encoded(target).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        throw Errors::fileAccess(path, reason(errno));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw notRegular(path);
    return readAllOf(fd.get(), path);
}

void save(const QString &path, const QByteArray &document)
{
    const bool exists = !isAbsent(path);
    const QString target = trustedTarget(path);
    const QFileInfo info(path);
    refuseOddFiles(path, info);
    // Renaming over a read-only file would succeed in a writable folder, and
    // the superuser may write anything: a file without write permission is
    // refused here, so that it keeps its bytes.
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (exists && ::access(encoded(target).constData(), W_OK) != 0)
        throw Errors::fileAccess(path, reason(errno));
    if (exists && !(info.permissions() & anyWrite))
        throw Errors::fileAccess(path, reason(EACCES));

    QString noNewFile;
    switch (replace(path, target, document, target, true, noNewFile)) {
    case Replaced::Done:
        return;
    case Replaced::NoNewFile:
        // A folder that takes no new file may still hold a writable log.
        if (!exists || !canWrite(target))
            throw Errors::fileAccess(path, noNewFile);
        break;
    case Replaced::NotKept:
        break;
    }
    saveInPlace(path, target, document);
}

void keepBackup(const QString &path, const QString &backupPath)
{
    if (isAbsent(path))
        return;
    const QByteArray bytes = read(path);
    const std::optional<QString> text = Rtf::plainText(bytes);
    if (text && text->isEmpty() && !isAbsent(backupPath))
        return;
    const QString target = trustedTarget(backupPath);
    refuseOddFiles(backupPath, QFileInfo(backupPath));
    QString noNewFile;
    if (replace(backupPath, target, bytes, trustedTarget(path), false, noNewFile) != Replaced::NoNewFile)
        return;
    // A folder that takes no new file may hold a writable backup. Written
    // over, it may be cut short by a kill, while the log is still whole.
    if (isAbsent(backupPath) || !canWrite(target))
        throw Errors::fileAccess(backupPath, noNewFile);
    InPlace file(backupPath, target);
    file.write(bytes, 0);
    file.truncate(bytes.size());
    file.sync();
    file.close();
}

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

AppError notInPlace(const QString &path)
{
    return AppError(QStringLiteral("ファイル '%1' はこのフォルダーでは安全に書き換えられないため、"
                                   "保存しませんでした。フォルダーに書き込めるようにしてください。")
                        .arg(path));
}

} // namespace ResultsLog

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
int openForLock(const QString &path, const QString &target)
{
    if (ResultsLog::isAbsent(path)) {
        const int fd =
            ::open(encoded(target).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            throw Errors::fileAccess(path, reason(errno));
        return fd;
    }
    refuseOddFiles(path, QFileInfo(path));
    Descriptor fd(::open(encoded(target).constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ELOOP)
            return -1;
        throw Errors::fileAccess(path, reason(errno));
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw ResultsLog::notRegular(path);
    return fd.release();
}

bool stillAt(int fd, const QString &target)
{
    struct stat locked;
    struct stat now;
    return ::fstat(fd, &locked) == 0 && ::lstat(encoded(target).constData(), &now) == 0 &&
           locked.st_dev == now.st_dev && locked.st_ino == now.st_ino;
}

} // namespace

LogLock::LogLock(const QString &logPath, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const QString target = trustedTarget(logPath);
        Descriptor fd(openForLock(logPath, target));
        if (fd.get() < 0)
            continue;
        const int error = lockBefore(fd.get(), deadline);
        if (error == ETIMEDOUT)
            throw ResultsLog::busy(logPath);
        if (error != 0)
            throw Errors::fileAccess(logPath, reason(error));
        // A save that replaced the log while this copy waited left the lock
        // on the file that is gone: the new one is locked instead.
        if (stillAt(fd.get(), target)) {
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
