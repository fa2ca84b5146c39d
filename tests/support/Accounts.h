#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Other accounts of the machine sharing a group, as on a school computer
// where pupils share one program folder. Plain numbers: they need no entry
// in the password file. Only the superuser can act as them.
namespace Accounts {

constexpr gid_t Pupils = 23100;
// The owner of the shared folder, three pupils of the group, and an account
// outside it.
constexpr uid_t Teacher = 23101;
constexpr uid_t Anna = 23102;
constexpr uid_t Ben = 23103;
constexpr uid_t Stranger = 23104;
constexpr uid_t Cleo = 23105;

// False where the test cannot act as other accounts.
bool available();

// Starts program with arguments as the account, in the pupils' group (or in
// a group of its own for the stranger).
void start(QProcess &process, uid_t account, const QString &program, const QStringList &arguments);

// Runs a command as the account to its end: its exit code, or -1.
int run(uid_t account, const QString &program, const QStringList &arguments);

// Gives a file or folder to the account and the pupils' group, with mode.
bool give(const QString &path, uid_t account, mode_t mode);

} // namespace Accounts
