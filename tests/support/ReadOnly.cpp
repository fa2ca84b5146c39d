/*
 * Makes a path read-only while a ReadOnly lives. As root it runs chattr +i, because permission
 * bits do not stop root; otherwise it leaves only owner read and execute. The destructor undoes
 * whichever was done.
 */
#include "ReadOnly.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {
bool chattr(const QString &flag, const QString &path)
{
    return QProcess::execute(QStringLiteral("chattr"), {flag, path}) == 0;
}
} // namespace

ReadOnly::ReadOnly(QString path) : m_path(std::move(path))
{
    if (::geteuid() == 0) {
        m_immutable = chattr(QStringLiteral("+i"), m_path);
        m_ok = m_immutable;
    } else {
        m_ok = QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
    }
}

ReadOnly::~ReadOnly()
{
    if (m_immutable)
        chattr(QStringLiteral("-i"), m_path);
    else
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
