/*
 * Looks up module entry points. A function given to provide() under the key name/symbol wins.
 * Otherwise the library zunkera-<name> is loaded from folder() and the symbol is resolved. Both
 * the folder and the entries live in function-local statics, so setFolder() and provide() must run
 * before the lookups they are meant to affect.
 */
#include "app/Modules.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>

namespace Modules {

namespace {

QString &chosenFolder()
{
    // Stays empty until setFolder(); while empty, folder() falls back to modules beside the
    // executable.
    static QString folder;
    return folder;
}

QHash<QString, QFunctionPointer> &provided()
{
    static QHash<QString, QFunctionPointer> entries;
    return entries;
}

QString entryKey(const QString &name, const char *symbol)
{
    // For example, name "sound" with symbol "init" gives the key "sound/init".
    return name + QLatin1Char('/') + QLatin1String(symbol);
}

} // namespace

void provide(const QString &name, const char *symbol, QFunctionPointer function)
{
    provided().insert(entryKey(name, symbol), function);
}

QString folder()
{
    const QString &chosen = chosenFolder();
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/modules") : chosen;
}

void setFolder(const QString &folder)
{
    chosenFolder() = folder;
}

QFunctionPointer entryPoint(const QString &name, const char *symbol, QString *error)
{
    if (QFunctionPointer linked = provided().value(entryKey(name, symbol)))
        return linked;
    // A library once loaded stays loaded: destroying the QLibrary leaves it be.
#ifdef Q_OS_WIN
    QLibrary library(folder() + QStringLiteral("/zunkera-") + name + QStringLiteral(".dll"));
#else
    QLibrary library(folder() + QStringLiteral("/zunkera-") + name + QStringLiteral(".so"));
#endif
    // error is written without a null check, so callers must pass a valid pointer.
    if (!library.load()) {
        *error = library.errorString();
        return nullptr;
    }
    QFunctionPointer function = library.resolve(symbol);
    if (!function) {
        *error = library.errorString();
        return nullptr;
    }
    return function;
}

} // namespace Modules
