#pragma once

#include "app/AppError.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The results log on disk: the player's history, so every way of reading or
// writing it either does the whole job or leaves the file as it was and says why.
namespace ResultsLog {

// True when nothing at all is at path, not even a link to a missing file.
bool isAbsent(const QString &path);

// The bytes of the file at path. Fails naming the file if it is missing, a
// link to nothing or a link another account planted, not a regular file (a
// pipe would block, a device never end), or unreadable.
QByteArray read(const QString &path);

// Replaces the file's bytes by document. Normally a new file replaces the old
// one in one step; the file keeps its permissions, ACL, extended attributes,
// owner and group. Where the folder takes no new file, or the owner or the
// attributes cannot be kept, the file is written in place instead, in steps
// that each leave it reading as the old log or the new one, or not at all if
// no such steps exist. Fails with the system's reason, leaving the file as it
// was; never replaces a link, a missing link target or anything but a regular
// file, and never follows a link that neither the player nor the folder's
// owner made, even one put in the log's place while it is being saved. A log
// it makes in a folder its group may write is the group's to write.
void save(const QString &path, const QByteArray &document);

// Copies the log at path to backupPath before the log is cleared, with the
// log's permissions and ACL. An older backup is kept where the log holds no
// text, so that clearing twice does not lose the history. A backup the player
// may write but not replace (another pupil's, in a sticky folder) is written
// over.
void keepBackup(const QString &path, const QString &backupPath);

// How a save in place turns the old bytes into the new document: writes in
// this order, each on disk before the next, then the file cut to size. Every
// write of more than one byte lands past the end of the document the file
// holds at that moment, where no reader looks.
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
// Nothing where no such writes turn old into a document reading as document
// does: then the save is refused.
std::optional<InPlacePlan> planInPlace(const QByteArray &old, const QByteArray &document);

AppError danglingLink(const QString &path, const QString &target);
AppError notRegular(const QString &path);
AppError busy(const QString &path);
AppError untrustedLink(const QString &path);
AppError notInPlace(const QString &path);
// A save's new file lost the log's name to another file at once.
AppError replacedMeanwhile(const QString &path);

} // namespace ResultsLog

// Keeps every other copy of the game, of any account, from reading or writing
// the log while it lives, so that read, append and save are one step across
// processes. The lock is on the log file itself: nothing is left behind by a
// copy that dies, and no file another account makes can take it. Waits a few
// seconds for another holder; fails if it is still held then. A log that is
// not there is made empty first, so that there is a file to lock: in a folder
// its group may write, writable by the group and not readable by others.
class LogLock
{
public:
    explicit LogLock(const QString &logPath, int timeoutMs = 10000);
    ~LogLock();
    LogLock(const LogLock &) = delete;
    LogLock &operator=(const LogLock &) = delete;

private:
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
