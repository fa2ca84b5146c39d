#pragma once

#include <QString>

// The per-user settings store, addressed by application, section and key.
// Values are plain strings.
QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
// Fails, without waiting long, if the store cannot be written.
void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value);
