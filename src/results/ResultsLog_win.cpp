// The results log's reading, saving and lock on Windows.
#include "results/ResultsLog.h"

#include "results/Descriptor.h"
#include "results/FolderFile.h"
#include "results/RtfReader.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

QString reason(DWORD error)
{
    return qt_error_string(int(error));
}

OVERLAPPED at(qsizetype offset)
{
    OVERLAPPED where = {};
    where.Offset = DWORD(quint64(offset) & 0xffffffffu);
    where.OffsetHigh = DWORD(quint64(offset) >> 32);
    return where;
}

QByteArray readAllOf(HANDLE file, const QString &path)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        OVERLAPPED where = at(bytes.size());
        DWORD count = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &count, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                return bytes;
            throw Errors::fileAccess(path, reason(GetLastError()));
        }
        if (count == 0)
            return bytes;
        bytes.append(buffer, qsizetype(count));
    }
}

class InPlace
{
  public:
    InPlace(const QString &path, Descriptor file)
        : m_path(path)
        , m_file(std::move(file))
    {
    }

    QByteArray readAll() { return readAllOf(m_file.get(), m_path); }

    void write(const QByteArray &bytes, qsizetype offset)
    {
        const char *data = bytes.constData();
        qsizetype count = bytes.size();
        while (count > 0) {
            OVERLAPPED where = at(offset);
            DWORD written = 0;
            if (!WriteFile(m_file.get(), data, DWORD(qMin<qsizetype>(count, 1 << 30)), &written, &where))
                fail();
            if (written == 0)
                fail(ERROR_DISK_FULL);
            data += written;
            offset += written;
            count -= written;
        }
    }

    void truncate(qsizetype size)
    {
        FILE_END_OF_FILE_INFO end;
        end.EndOfFile.QuadPart = size;
        if (!SetFileInformationByHandle(m_file.get(), FileEndOfFileInfo, &end, sizeof end))
            fail();
    }

    void sync()
    {
        if (!FlushFileBuffers(m_file.get()))
            fail();
    }

    void close()
    {
        if (!m_file.close())
            fail();
    }

  private:
    [[noreturn]] void fail(DWORD error = GetLastError()) { throw Errors::fileAccess(m_path, reason(error)); }

    QString m_path;
    Descriptor m_file;
};

void saveInPlace(const QString &path, Descriptor file, const QByteArray &document)
{
    InPlace log(path, std::move(file));
    const std::optional<ResultsLog::InPlacePlan> plan = ResultsLog::planInPlace(log.readAll(), document);
    if (!plan)
        throw ResultsLog::notInPlace(path);
    for (size_t i = 0; i < plan->writes.size(); ++i) {
        // What the later writes build on reaches the disk first.
        if (i > 0)
            log.sync();
        log.write(plan->writes[i].bytes, plan->writes[i].at);
    }
    log.truncate(plan->size);
    log.sync();
    log.close();
}

bool isRegular(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct Opened
{
    FolderFile file;
    Descriptor handle; // invalid where nothing is there
};

// The regular file path leads to, opened with access; nothing opened where
// nothing is there. Looked up again where a link or nothing took its place
// between the lookup and the opening.
Opened openRegular(const QString &path, DWORD access)
{
    for (int tries = 0; tries < 100; ++tries) {
        FolderFile file = FolderFile::find(path);
        if (!file.exists())
            return {std::move(file), Descriptor()};
        if (!file.isRegular())
            throw ResultsLog::notRegular(path);
        Descriptor handle = file.open(access);
        if (!handle.valid() &&
            (GetLastError() == ERROR_CANT_RESOLVE_FILENAME || GetLastError() == ERROR_FILE_NOT_FOUND))
            continue;
        if (!handle.valid())
            throw Errors::fileAccess(path, reason(GetLastError()));
        if (!isRegular(handle.get()))
            throw ResultsLog::notRegular(path);
        return {std::move(file), std::move(handle)};
    }
    throw Errors::fileAccess(path, reason(ERROR_CANT_RESOLVE_FILENAME));
}

bool isReadOnly(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

} // namespace

namespace ResultsLog {

QByteArray read(const QString &path)
{
    if (isAbsent(path))
        throw Errors::fileNotFound(path);
    const Opened log = openRegular(path, GENERIC_READ);
    if (!log.handle.valid())
        throw Errors::fileNotFound(path);
    return readAllOf(log.handle.get(), path);
}

void save(const QString &path, const QByteArray &document)
{
    Opened log = openRegular(path, GENERIC_READ | GENERIC_WRITE | READ_CONTROL);
    const bool exists = log.handle.valid();
    // A read-only log keeps its bytes, even where the folder would let a new
    // file take its name.
    if (exists && isReadOnly(log.handle.get()))
        throw Errors::fileAccess(path, reason(ERROR_ACCESS_DENIED));

    DWORD noNewFile = 0;
    switch (log.file.replace(document, log.handle.get(), true, noNewFile)) {
    case FolderFile::Replaced::Done:
        return;
    case FolderFile::Replaced::NoNewFile:
        // A log the player may write but not replace is written in place.
        if (!exists)
            throw Errors::fileAccess(path, reason(noNewFile));
        break;
    case FolderFile::Replaced::NotKept:
        break;
    }
    saveInPlace(path, std::move(log.handle), document);
}

void keepBackup(const QString &path, const QString &backupPath)
{
    if (isAbsent(path))
        return;
    const Opened log = openRegular(path, GENERIC_READ | READ_CONTROL);
    if (!log.handle.valid())
        throw Errors::fileNotFound(path);
    const QByteArray bytes = readAllOf(log.handle.get(), path);
    const std::optional<QString> text = Rtf::plainText(bytes);
    if (text && text->isEmpty() && !isAbsent(backupPath))
        return;
    const FolderFile backup = FolderFile::find(backupPath);
    if (backup.exists() && !backup.isRegular())
        throw notRegular(backupPath);
    DWORD noNewFile = 0;
    if (backup.replace(bytes, log.handle.get(), false, noNewFile) != FolderFile::Replaced::NoNewFile)
        return;
    // A backup the player may write but not replace is written over.
    Descriptor handle = backup.exists() ? backup.open(GENERIC_READ | GENERIC_WRITE) : Descriptor();
    if (!handle.valid())
        throw Errors::fileAccess(backupPath, reason(noNewFile));
    if (!isRegular(handle.get()))
        throw notRegular(backupPath);
    InPlace file(backupPath, std::move(handle));
    file.write(bytes, 0);
    file.truncate(bytes.size());
    file.sync();
    file.close();
}

} // namespace ResultsLog

namespace {

// Windows locks bytes against every other reader and writer, even of the
// same process: the lock is on one byte far past any log's end, which every
// copy asks for and no read or write touches.
constexpr quint64 LockOffset = quint64(1) << 62;

bool tryLock(HANDLE file)
{
    OVERLAPPED where = at(qsizetype(LockOffset));
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where);
}

// Takes the lock, waiting until the deadline: 0, or WAIT_TIMEOUT, or why it
// cannot be had. The lock ends with the handle, and with the process.
DWORD lockBefore(HANDLE file, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (tryLock(file))
            return 0;
        if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING)
            return GetLastError();
        if (deadline.hasExpired())
            return WAIT_TIMEOUT;
        QThread::msleep(20);
    }
}

// The log opened for its lock, shared so that a save may replace it; a log
// not there yet is made, empty. Nothing where what is at the path changed on
// the way: then it is looked at again.
Descriptor openForLock(const FolderFile &file, const QString &path)
{
    if (!file.exists())
        return file.create();
    if (!file.isRegular())
        throw ResultsLog::notRegular(path);
    Descriptor handle = file.open(GENERIC_READ);
    if (!handle.valid()) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_CANT_RESOLVE_FILENAME)
            return handle;
        throw Errors::fileAccess(path, reason(GetLastError()));
    }
    if (!isRegular(handle.get()))
        throw ResultsLog::notRegular(path);
    return handle;
}

} // namespace

LogLock::LogLock(const QString &logPath, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const FolderFile file = FolderFile::find(logPath);
        Descriptor handle = openForLock(file, logPath);
        if (!handle.valid())
            continue;
        const DWORD error = lockBefore(handle.get(), deadline);
        if (error == WAIT_TIMEOUT)
            throw ResultsLog::busy(logPath);
        if (error != 0)
            throw Errors::fileAccess(logPath, reason(error));
        // A save that replaced the log while this copy waited left the lock
        // on the file that is gone: the new one is locked instead.
        if (file.holds(handle.get())) {
            m_handle = handle.release();
            return;
        }
    } while (!deadline.hasExpired());
    throw ResultsLog::busy(logPath);
}

LogLock::~LogLock()
{
    if (m_handle)
        CloseHandle(m_handle);
}
