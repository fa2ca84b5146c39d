/*
 * Sets up a per-player working folder on Windows by copying the installed program's data files
 * into a writable folder and making that folder the working directory. enter builds the folder
 * path, calls layOut and logs each problem it returns as a warning. layOut walks the installed
 * folder's files by name and skips executables and libraries. It keeps the log whenever anything
 * exists at its name, and replaces other copies only when the installed file is newer.
 */
#include "app/PlayerFolder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace PlayerFolder {

namespace {

const QString Log = QStringLiteral("Wmiss.rtf");

// True for .exe and .dll in any letter case; those files stay in the installed folder.
bool loadedFromHere(const QFileInfo &file)
{
    const QString suffix = file.suffix().toLower();
    return suffix == QLatin1String("exe") || suffix == QLatin1String("dll");
}

} // namespace

QStringList layOut(const QString &installed, const QString &player)
{
    QStringList problems;
    const QDir from(installed);
    if (!from.exists())
        return {QStringLiteral("no installed program folder %1").arg(installed)};
    if (!QDir().mkpath(player))
        return {QStringLiteral("cannot make the program folder %1").arg(player)};
    const QDir to(player);

    // Only files, hidden ones included, are listed; subfolders are not copied.
    const QFileInfoList files = from.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        if (loadedFromHere(file))
            continue;
        const QString copy = to.filePath(file.fileName());
        const QFileInfo existing(copy);
        // Even an unreadable or empty log, or a folder in its place, stays.
        if (file.fileName().compare(Log, Qt::CaseInsensitive) == 0) {
            if (existing.exists() || existing.isSymLink())
                continue;
        } else if (existing.exists()) {
            // A directory at that name is left alone, and so is a copy at least as new as the
            // installed file. A copy dated as installed, as set below, is skipped until an upgrade
            // dates the installed file later.
            if (!existing.isFile() || existing.lastModified() >= file.lastModified())
                continue;
            // Removed first because QFile::copy does not overwrite an existing file.
            if (!QFile::remove(copy)) {
                problems << QStringLiteral("cannot renew %1").arg(copy);
                continue;
            }
        }
        QFile target(copy);
        if (!QFile::copy(file.filePath(), copy)) {
            problems << QStringLiteral("cannot copy %1 to %2").arg(file.filePath(), copy);
            continue;
        }
        // The player's to write, though installed read-only; dated as
        // installed, so that an upgrade, which dates them anew, is seen.
        target.setPermissions(target.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // setFileTime needs an open file. If opening fails, the copy keeps its copy-time date,
        // which is newer than the installed file.
        if (target.open(QIODevice::ReadWrite))
            target.setFileTime(file.lastModified(), QFileDevice::FileModificationTime);
    }
    return problems;
}

void enter()
{
#ifdef Q_OS_WIN
    const QString player =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zunkera");
    for (const QString &problem : layOut(QCoreApplication::applicationDirPath(), player))
        qWarning().noquote() << "Program folder:" << problem;
    // From here on, relative paths resolve inside the player's folder.
    QDir::setCurrent(player);
#endif
}

} // namespace PlayerFolder
