#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "results/FolderFile_win.h"
#else
#include "results/Descriptor.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// A file named in a folder held open, reached past the links the player or
// the link's folder's owner made. Every step after the lookup goes through
// the folder's descriptor and never follows a link, so that an account
// renaming things in the folder meanwhile cannot lead a step to another file.
class FolderFile
{
  public:
    // The file path leads to. Fails naming path for a link another account
    // made, a link to nothing, or a folder that cannot be opened.
    static FolderFile find(const QString &path);

    bool exists() const { return m_exists; }
    bool isRegular() const { return m_exists && S_ISREG(m_entry.st_mode); }

    // The file opened with flags, never through a link: -1 with errno set
    // where it cannot be (ELOOP where a link took its place).
    Descriptor open(int flags) const;
    // A new empty file made at the name, with the rights of a new file here;
    // -1 where something is there already.
    Descriptor create() const;
    // Whether the name still holds the open file fd.
    bool holds(int fd) const;

    enum class Replaced { Done, NoNewFile, NotKept };
    // Writes bytes to a new file of the folder that then takes the name in
    // one step, with the owner, mode and extended attributes (the ACL among
    // them) of the open file model, or the rights of a new file where model
    // is -1. Changes nothing where the folder takes no new file, or where the
    // owner or attributes cannot all be kept and keepAll says they must;
    // then error says why.
    Replaced replace(const QByteArray &bytes, int model, bool keepAll, int &error) const;

  private:
    FolderFile(QString path, Descriptor folder, QByteArray name);
    bool names(const struct stat &file) const;
    void giveNewFileRights(int fd) const;
    [[noreturn]] void fail(int error) const;

    QString m_path; // as the player knows it, for messages
    Descriptor m_folder;
    QByteArray m_name;
    bool m_exists = false;
    struct stat m_entry = {};
};
#endif
