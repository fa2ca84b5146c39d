/*
 * Runs programs as other numeric accounts through the setpriv tool, and hands files to them, so a
 * test can act as several pupils of one group; it works only when the test runs as the superuser
 * and setpriv starts.
 */
#include "Accounts.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Accounts {

namespace {
QStringList asAccount(uid_t account, const QString &program, const QStringList &arguments)
{
    // The stranger gets a group numbered like its own account, outside Pupils; every other account
    // gets Pupils as its group and as its only supplementary group.
    const gid_t group = account == Stranger ? gid_t(Stranger) : Pupils;
    return QStringList{QStringLiteral("--reuid=%1").arg(account), QStringLiteral("--regid=%1").arg(group),
                       QStringLiteral("--groups=%1").arg(group), QStringLiteral("--"), program} +
           arguments;
}
} // namespace

bool available()
{
    if (::geteuid() != 0)
        return false;
    QProcess setpriv;
    setpriv.start(QStringLiteral("setpriv"), {QStringLiteral("--version")});
    return setpriv.waitForFinished() && setpriv.exitStatus() == QProcess::NormalExit &&
           setpriv.exitCode() == 0;
}

void start(QProcess &process, uid_t account, const QString &program, const QStringList &arguments)
{
    process.start(QStringLiteral("setpriv"), asAccount(account, program, arguments));
}

int run(uid_t account, const QString &program, const QStringList &arguments)
{
    QProcess process;
    start(process, account, program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool give(const QString &path, uid_t account, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    // lchown changes the path itself, not a link's target, and chmod runs only if the owner change
    // succeeded.
    return ::lchown(name.constData(), account, Pupils) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace Accounts
