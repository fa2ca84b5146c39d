/*
 * Builds a per-test program folder in a temporary directory by copying the built program's files
 * and the empty results log from the source tree. It then points user-scope settings and the data
 * home at a second temporary directory. write, read and remove act on files by name inside the
 * folder. write aborts the run when it fails, and read returns empty bytes when the file cannot be
 * opened.
 */
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

TestFolder::TestFolder()
{
    const QDir program(QStringLiteral(ZUNKERA_PROGRAM_DIR));
    const QStringList files = {"kestoradaze.mdb", "kestoraken.jpg", "kestoraken@2x.jpg", "shou.jpg",
                               "good2.WAV",       "beste.WAV",      "COMPLETE.WAV",      "bad.wav",
                               "dialog.WAV",      "drop.WAV",       "japan.atlas"};
    for (const QString &name : files) {
        if (!QFile::copy(program.filePath(name), file(name)))
            qFatal("TestFolder: cannot copy %s", qPrintable(program.filePath(name)));
        // Owner read and write are set so that the program and the tests can rewrite the copied
        // files.
        QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!QFile::copy(QStringLiteral(ZUNKERA_SOURCE_DIR "/assets/Wmiss.rtf"), file("Wmiss.rtf")))
        qFatal("TestFolder: cannot copy the empty results log");
    QFile::setPermissions(file("Wmiss.rtf"), QFile::ReadOwner | QFile::WriteOwner);
    // Both formats point at the second temporary directory, so what the program saves stays out of
    // the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
#ifdef Q_OS_WIN
    // The registry has no folder to move: what the game keeps there is cleared.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora")).clear();
#endif
    // Games kept while the log was busy go to the player's data folder: this one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_settings.path() + QStringLiteral("/data")));
}

void TestFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile out(file(name));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("TestFolder: cannot write %s", qPrintable(name));
}

QByteArray TestFolder::read(const QString &name) const
{
    QFile in(file(name));
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    return in.readAll();
}

void TestFolder::remove(const QString &name) const
{
    QFile::remove(file(name));
}
