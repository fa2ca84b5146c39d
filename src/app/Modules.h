#pragma once

#include <QString>
#include <QtGlobal>

// Parts of the program that bring large libraries with them (sound) are
// modules of its own, loaded when first used: the first window should not
// wait for libraries it does not need.
namespace Modules {

// The function symbol of the module "zunkera-<name>.so", loaded from the
// module folder; null, with the reason in error, when it cannot be had.
QFunctionPointer entryPoint(const QString &name, const char *symbol, QString *error);

template <typename Function>
Function *entry(const QString &name, const char *symbol, QString *error)
{
    return reinterpret_cast<Function *>(entryPoint(name, symbol, error));
}

// A module's entry point that a program has linked in (a test): it is then
// taken instead of the module's.
void provide(const QString &name, const char *symbol, QFunctionPointer function);

// The folder modules are loaded from: "modules" in the program's own folder,
// never the working directory. Tests point it at the build's.
QString folder();
void setFolder(const QString &folder);

} // namespace Modules
