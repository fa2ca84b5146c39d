#pragma once

#include "app/AppError.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <memory>
#include <vector>

// The results log on disk: the player's history, so every way of reading or
// writing it either does the whole job or leaves the file as it was and says why.
namespace ResultsLog {

// True when nothing at all is at path, not even a link to a missing file.
bool isAbsent(const QString &path);

// The bytes of the file at path. Fails naming the file if it is missing, a
// link to nothing, not a regular file (a pipe would block, a device never
// end), or unreadable.
QByteArray read(const QString &path);

// Replaces the file's bytes by document. Normally a new file replaces the old
// one in one step; the file keeps its permissions, owner and group. Where the
// folder takes no new file, or the owner cannot be kept, the file is written
// in place instead. Fails with the system's reason, leaving the file as it
// was; never replaces a link, a missing link target or anything but a
// regular file.
void save(const QString &path, const QByteArray &document);

// How a save in place turns the old bytes into the new document: writes in
// this order, each on disk before the next, then the file cut to size.
struct Write
{
    qsizetype at;
    QByteArray bytes;
};
struct InPlacePlan
{
    std::vector<Write> writes;
    qsizetype size;
};
InPlacePlan planInPlace(const QByteArray &old, QByteArray document);

AppError danglingLink(const QString &path, const QString &target);
AppError notRegular(const QString &path);
AppError busy(const QString &path);

} // namespace ResultsLog

// Keeps every other copy of the game from reading or writing the log while it
// lives, so that read, append and save are one step across processes. Waits a
// few seconds for another holder; fails if it is still held then.
class LogLock
{
public:
    explicit LogLock(const QString &logPath, int timeoutMs = 10000);
    ~LogLock();
    LogLock(const LogLock &) = delete;
    LogLock &operator=(const LogLock &) = delete;

    // Where the lock of a log lives: beside it, or in the temporary folder if
    // the log's folder takes no new files.
    static QString lockPathBeside(const QString &logPath);
    static QString lockPathElsewhere(const QString &logPath);

private:
    std::unique_ptr<QLockFile> m_lock;
};
