#include "results/ResultsLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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

// The file that path leads to, links followed.
QString targetOf(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target;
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
        , m_fd(::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC))
    {
        if (m_fd.get() < 0)
            fail();
    }

    QByteArray readAll() { return readAllOf(m_fd.get(), m_path); }

    void write(const QByteArray &bytes, qsizetype from, qsizetype count, qsizetype at)
    {
        const char *data = bytes.constData() + from;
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
    const ResultsLog::InPlacePlan plan = ResultsLog::planInPlace(file.readAll(), document);
    for (size_t i = 0; i < plan.writes.size(); ++i) {
        // What the later writes build on reaches the disk first.
        if (i > 0)
            file.sync();
        const ResultsLog::Write &write = plan.writes[i];
        file.write(write.bytes, 0, write.bytes.size(), write.at);
    }
    file.truncate(plan.size);
    file.sync();
    file.close();
}

bool canWrite(const QString &target)
{
    const Descriptor fd(::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC));
    return fd.get() >= 0;
}

// The new file takes the old one's owner and group, so that a log shared by
// several players stays open to all of them. Only where the system allows it.
bool keepOwner(int fd, const QString &target)
{
    struct stat old;
    if (::stat(QFile::encodeName(target).constData(), &old) != 0)
        return false;
    struct stat mine;
    if (::fstat(fd, &mine) != 0)
        return false;
    if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid)
        return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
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
    const QFileInfo info(path);
    if (isAbsent(path))
        throw Errors::fileNotFound(path);
    refuseOddFiles(path, info);
    // Opened without blocking and checked again on the open file: a pipe put
    // there in the meantime must not hang the game.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throw Errors::fileAccess(path, reason(errno));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw notRegular(path);
    return readAllOf(fd.get(), path);
}

void save(const QString &path, const QByteArray &document)
{
    const QFileInfo info(path);
    refuseOddFiles(path, info);
    // Renaming over a read-only file would succeed in a writable folder, and
    // the superuser may write anything: a file without write permission is
    // refused here, so that it keeps its bytes.
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const QString target = targetOf(path);
    if (info.exists() && ::access(QFile::encodeName(target).constData(), W_OK) != 0)
        throw Errors::fileAccess(path, reason(errno));
    if (info.exists() && !(info.permissions() & anyWrite))
        throw Errors::fileAccess(path, reason(EACCES));

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        // A folder that takes no new file may still hold a writable log.
        if (info.exists() && canWrite(target)) {
            saveInPlace(path, target, document);
            return;
        }
        throw Errors::fileAccess(path, file.errorString());
    }
    if (info.exists() && !keepOwner(file.handle(), target)) {
        file.cancelWriting();
        saveInPlace(path, target, document);
        return;
    }
    if (file.write(document) != document.size() || !file.flush())
        throw Errors::fileAccess(path, file.errorString());
    // The new file reaches the disk before it replaces the old one, so that
    // not even a power cut leaves the log truncated.
    if (::fsync(file.handle()) != 0)
        throw Errors::fileAccess(path, reason(errno));
    if (!file.commit())
        throw Errors::fileAccess(path, file.errorString());
}

// An append to a log this program wrote changes only the bytes from its
// closing brace on. They are written in an order in which every state the
// file passes through reads as the old log or as the new one: the new end
// goes past the old closing brace, where the reader stops, and that brace
// gives way last, in a one-byte write that a kill cannot cut. Anything else (a
// log another program wrote, the clear button) is written over the old bytes
// from the start: a crash midway may damage such a log.
InPlacePlan planInPlace(const QByteArray &old, QByteArray document)
{
    static const QByteArray Ending = QByteArrayLiteral("\\par\n}\n");
    const qsizetype brace = old.size() - 2;
    const qsizetype at = brace - 1; // the line end between the last \par and the brace
    if (!old.endsWith(Ending) || document.size() <= old.size() ||
        QByteArrayView(document).first(at) != QByteArrayView(old).first(at))
        return {{{0, document}}, document.size()};
    // "\par }" still ends the old text where "\par\}" would not.
    if (document[at] != ' ')
        document.insert(at, ' ');
    return {{{old.size(), document.mid(old.size())},
             {at, document.mid(at, 1)},
             {brace + 1, document.mid(brace + 1, 1)},
             {brace, document.mid(brace, 1)}},
            document.size()};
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

} // namespace ResultsLog

LogLock::LogLock(const QString &logPath, int timeoutMs)
{
    // A holder that died is noticed at once; one that is alive but this old
    // is taken to be stuck.
    constexpr int StaleMs = 30000;
    for (const QString &lockPath : {lockPathBeside(logPath), lockPathElsewhere(logPath)}) {
        m_lock = std::make_unique<QLockFile>(lockPath);
        m_lock->setStaleLockTime(StaleMs);
        if (m_lock->tryLock(timeoutMs))
            return;
        if (m_lock->error() == QLockFile::LockFailedError)
            throw ResultsLog::busy(logPath);
        // The folder takes no lock file: try the next place.
    }
    throw Errors::fileAccess(logPath, reason(EACCES));
}

LogLock::~LogLock() = default;

QString LogLock::lockPathBeside(const QString &logPath)
{
    return targetOf(logPath) + QStringLiteral(".lock");
}

QString LogLock::lockPathElsewhere(const QString &logPath)
{
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(targetOf(logPath)), QCryptographicHash::Sha1)
            .toHex()
            .left(20);
    return QDir::tempPath() + QStringLiteral("/zunkera-log-%1.lock").arg(QString::fromLatin1(key));
}
