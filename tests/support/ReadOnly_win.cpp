#include "ReadOnly.h"

#include <QFileInfo>

#include <windows.h>

// A Windows folder's read-only flag keeps no file out of it, and only an ACL
// would, which wine does not enforce: a folder cannot be made read-only here.
// A file can, where the system then refuses to open it for writing.
ReadOnly::ReadOnly(QString path)
    : m_path(std::move(path))
{
    const std::wstring name = m_path.toStdWString();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    if (!SetFileAttributesW(name.c_str(), attributes | FILE_ATTRIBUTE_READONLY))
        return;
    m_immutable = true;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    m_ok = file == INVALID_HANDLE_VALUE;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

ReadOnly::~ReadOnly()
{
    if (!m_immutable)
        return;
    const std::wstring name = m_path.toStdWString();
    SetFileAttributesW(name.c_str(), GetFileAttributesW(name.c_str()) & ~DWORD(FILE_ATTRIBUTE_READONLY));
}
