#include "results/FolderFile.h"

#include "results/ResultsLog.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names of an open file's extended attributes (its ACL among them).
std::optional<QList<QByteArray>> attributeNames(int fd)
{
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<QList<QByteArray>>(QList<QByteArray>()) : std::nullopt;
        QByteArray names(size, Qt::Uninitialized);
        const ssize_t got = ::flistxattr(fd, names.data(), size_t(size));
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
bool keepAttributes(int fd, int model, const struct stat &old)
{
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    const std::optional<QList<QByteArray>> names = attributeNames(model);
    const std::optional<QList<QByteArray>> inherited = attributeNames(fd);
    if (!names || !inherited)
        return false;
    // An ACL the folder hands to every new file is not the log's.
    for (const QByteArray &name : *inherited) {
        if (!names->contains(name) && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    }
    for (const QByteArray &name : *names) {
        const ssize_t size = ::fgetxattr(model, name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got = ::fgetxattr(model, name.constData(), value.data(), size_t(size));
        if (got < 0)
            return false;
        value.truncate(got);
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

// The new file takes the old one's owner and group, so that a log shared by
// several players stays open to all of them. Where the system allows only
// the group, the group at least.
bool keepOwner(int fd, const struct stat &old)
{
    struct stat mine;
    if (::fstat(fd, &mine) != 0)
        return false;
    if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid)
        return true;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0)
        return true;
    [[maybe_unused]] const int groupOnly = ::fchown(fd, uid_t(-1), old.st_gid);
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype count = bytes.size();
    while (count > 0) {
        const ssize_t written = ::write(fd, data, size_t(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        count -= written;
    }
    return true;
}

} // namespace

FolderFile::FolderFile(QString path, Descriptor folder, QByteArray name)
    : m_path(std::move(path))
    , m_folder(std::move(folder))
    , m_name(std::move(name))
{
}

FolderFile FolderFile::find(const QString &path)
{
    const QFileInfo info(path);
    Descriptor folder(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throw Errors::fileAccess(path, reason(errno));
    QByteArray name = QFile::encodeName(info.fileName());
    bool linked = false;
    // A link is followed only if the player or the owner of the folder it
    // lies in made it, as the kernel's protected links are: in a folder others
    // may write, anyone else's link could lead a save into any file of the player.
    for (int hops = 0; hops < 40; ++hops) {
        const Descriptor entry(::openat(folder.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (entry.get() < 0 || ::fstat(entry.get(), &st) != 0) {
            if (errno != ENOENT)
                throw Errors::fileAccess(path, reason(errno));
            if (linked)
                throw ResultsLog::danglingLink(path, info.symLinkTarget());
            return FolderFile(path, std::move(folder), name);
        }
        if (!S_ISLNK(st.st_mode)) {
            FolderFile file(path, std::move(folder), name);
            file.m_exists = true;
            file.m_entry = st;
            return file;
        }
        struct stat dir;
        if (::fstat(folder.get(), &dir) != 0)
            throw Errors::fileAccess(path, reason(errno));
        if (st.st_uid != ::geteuid() && st.st_uid != dir.st_uid)
            throw ResultsLog::untrustedLink(path);
        // Read from the link just looked at, not from whatever has its name now.
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlinkat(entry.get(), "", target.data(), size_t(target.size()));
        if (length <= 0)
            throw Errors::fileAccess(path, reason(length < 0 ? errno : ENOENT));
        target.truncate(length);
        linked = true;
        const qsizetype slash = target.lastIndexOf('/');
        if (slash >= 0) {
            // Joined, not cleaned: ".." after a linked folder is the system's to resolve.
            const QByteArray where = slash == 0 ? QByteArrayLiteral("/") : target.left(slash);
            Descriptor next(::openat(folder.get(), where.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (next.get() < 0 && (errno == ENOENT || errno == ENOTDIR))
                throw ResultsLog::danglingLink(path, info.symLinkTarget());
            if (next.get() < 0)
                throw Errors::fileAccess(path, reason(errno));
            folder = std::move(next);
            target = target.mid(slash + 1);
        }
        name = target.isEmpty() ? QByteArrayLiteral(".") : target;
    }
    throw Errors::fileAccess(path, reason(ELOOP));
}

Descriptor FolderFile::open(int flags) const
{
    return Descriptor(::openat(m_folder.get(), m_name.constData(), flags | O_NOFOLLOW | O_CLOEXEC));
}

Descriptor FolderFile::create() const
{
    Descriptor fd(::openat(m_folder.get(), m_name.constData(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0 && errno != EEXIST)
        fail(errno);
    if (fd.get() >= 0)
        giveNewFileRights(fd.get());
    return fd;
}

bool FolderFile::holds(int fd) const
{
    struct stat open;
    return ::fstat(fd, &open) == 0 && names(open);
}

bool FolderFile::names(const struct stat &file) const
{
    struct stat named;
    return ::fstatat(m_folder.get(), m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(file, named);
}

// A file made in a folder its group may write is the group's to write, and
// no one else's to read: pupils sharing a folder share the log made in it.
// Elsewhere it keeps the rights the player's umask gave it.
void FolderFile::giveNewFileRights(int fd) const
{
    struct stat dir;
    struct stat mine;
    if (::fstat(m_folder.get(), &dir) != 0 || !(dir.st_mode & S_IWGRP) || ::fstat(fd, &mine) != 0)
        return;
    // A folder with the set-group-ID bit gave its group already.
    if (mine.st_gid != dir.st_gid && ::fchown(fd, uid_t(-1), dir.st_gid) != 0)
        return;
    ::fchmod(fd, 0660);
}

FolderFile::Replaced FolderFile::replace(const QByteArray &bytes, int model, bool keepAll, int &error) const
{
    struct stat old;
    const bool hasModel = model >= 0 && ::fstat(model, &old) == 0;
    QByteArray temporary;
    Descriptor fd;
    // No one but the player can open the new file until it has the log's rights.
    for (int tries = 0; tries < 100 && fd.get() < 0; ++tries) {
        temporary = m_name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = Descriptor(::openat(m_folder.get(), temporary.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 hasModel ? 0600 : 0666));
        if (fd.get() < 0 && errno != EEXIST)
            break;
    }
    if (fd.get() < 0) {
        error = errno;
        return Replaced::NoNewFile;
    }
    struct Remover
    {
        const FolderFile &file;
        const QByteArray &name;
        bool done = false;
        ~Remover()
        {
            if (!done)
                ::unlinkat(file.m_folder.get(), name.constData(), 0);
        }
    } remover{*this, temporary};

    if (hasModel) {
        const bool owner = keepOwner(fd.get(), old);
        const bool attributes = keepAttributes(fd.get(), model, old);
        if (keepAll && !(owner && attributes))
            return Replaced::NotKept;
    } else {
        giveNewFileRights(fd.get());
    }
    // The new file reaches the disk before it replaces the old one, so that
    // not even a power cut leaves the log truncated.
    struct stat written;
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || ::fstat(fd.get(), &written) != 0 ||
        fd.close() != 0)
        fail(errno);
    if (::renameat(m_folder.get(), temporary.constData(), m_folder.get(), m_name.constData()) != 0) {
        // A folder with the sticky bit keeps another account's file from
        // being replaced, though it may be written.
        if (errno != EPERM && errno != EACCES)
            fail(errno);
        error = errno;
        return Replaced::NoNewFile;
    }
    remover.done = true;
    if (!names(written))
        throw ResultsLog::replacedMeanwhile(m_path);
    return Replaced::Done;
}

void FolderFile::fail(int error) const
{
    throw Errors::fileAccess(m_path, reason(error));
}
