#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: the database, pictures, sounds and an
// empty results log as the build lays them out, in a temporary directory. It
// also gives the test a temporary settings scope and data folder.
class TestFolder
{
public:
    TestFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // Replaces a file of the folder by the given bytes.
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;
    void remove(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settings;
};
