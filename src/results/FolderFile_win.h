#pragma once

#include "results/Descriptor.h"

#include <QByteArray>
#include <QString>

#include <string>

// A file named in a folder held open, reached past the links (symbolic links
// and junctions) the player or the link's folder's owner made. The folder
// stays open without delete sharing, so that it cannot be renamed or removed
// under the steps that follow, and no step follows a link at the name.
class FolderFile
{
  public:
    // The file path leads to. Fails naming path for a link another account
    // made, a link to nothing, or a folder that cannot be opened.
    static FolderFile find(const QString &path);

    bool exists() const { return m_exists; }
    bool isRegular() const { return m_exists && m_regular; }

    // The file opened with access, shared with every other opening and with
    // its replacement, never through a link: invalid with the last error set
    // (ERROR_CANT_RESOLVE_FILENAME where a link took its place).
    Descriptor open(DWORD access) const;
    // A new empty file made at the name; invalid where something is there already.
    Descriptor create() const;
    // Whether the name still holds the open file.
    bool holds(HANDLE file) const;

    enum class Replaced { Done, NoNewFile, NotKept };
    // Writes bytes to a new file of the folder that then takes the name in
    // one rename, with the attributes (hidden, system, read-only, ...) and the
    // access list of the open file model, or those of a new file where model
    // is invalid. Changes nothing where the folder takes no new file, or the
    // name cannot be replaced (a log the player may write but not replace;
    // under wine, any file that is open), or where the access list cannot be
    // kept and keepAll says it must; then error says why.
    Replaced replace(const QByteArray &bytes, HANDLE model, bool keepAll, DWORD &error) const;

  private:
    FolderFile(QString path, Descriptor folder, std::wstring folderName, std::wstring name);
    std::wstring full() const { return m_folderName + L'\\' + m_name; }
    [[noreturn]] void fail(DWORD error) const;

    QString m_path; // as the player knows it, for messages
    Descriptor m_folder;
    std::wstring m_folderName;
    std::wstring m_name;
    bool m_exists = false;
    bool m_regular = false;
};
