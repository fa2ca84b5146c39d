#include "app/Settings.h"

#include <QSettings>

namespace {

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
    store.setValue(entry(section, key), value);
    // Written now: the program may be ended at once without unwinding.
    store.sync();
}
