#include "app/Settings.h"

#include "app/AppError.h"

#include <QLockFile>
#include <QSettings>

namespace {

// Another copy of the game holds the lock for a few milliseconds at most.
constexpr int SettingsLockTimeoutMs = 2000;

QString entry(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope, appName);
    return store.value(entry(section, key), defaultValue).toString();
}

void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, appName);
#ifndef Q_OS_WIN // the registry locks its keys itself
    // The store waits for its lock without end, and a lock nobody can remove
    // (a folder of that name) would hang the program: the lock is tried here
    // first, with a time limit.
    {
        QLockFile lock(store.fileName() + QStringLiteral(".lock"));
        // A lock that cannot even be made (no folder yet) is the store's own
        // business: it makes the folder, or fails at once.
        if (!lock.tryLock(SettingsLockTimeoutMs) && lock.error() == QLockFile::LockFailedError)
            throw AppError(QStringLiteral("設定ファイル '%1' はロックされているため、保存できません。")
                               .arg(store.fileName()));
    }
#endif
    store.setValue(entry(section, key), value);
    // Written now: the program may be ended at once without unwinding.
    store.sync();
    if (store.status() != QSettings::NoError)
        throw AppError(QStringLiteral("設定ファイル '%1' に保存できません。").arg(store.fileName()));
}
