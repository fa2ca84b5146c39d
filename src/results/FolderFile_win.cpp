#include "results/FolderFile.h"

#include "results/ResultsLog.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <aclapi.h>

#include <memory>
#include <vector>

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

QString reason(DWORD error)
{
    return qt_error_string(int(error));
}

bool isLinkTag(DWORD tag)
{
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

struct Found
{
    DWORD attributes = 0;
    DWORD tag = 0;
};

bool lookAt(HANDLE file, Found &found)
{
    FILE_ATTRIBUTE_TAG_INFO info;
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info))
        return false;
    found.attributes = info.FileAttributes;
    found.tag = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? info.ReparseTag : 0;
    return true;
}

bool sameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION x;
    BY_HANDLE_FILE_INFORMATION y;
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

// The name itself, a link not followed.
Descriptor openEntry(const std::wstring &name, DWORD access)
{
    return Descriptor(CreateFileW(name.c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

struct LocalFreer
{
    void operator()(void *p) const { LocalFree(p); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalFreer>;

// The owner of an open file or folder, in its security descriptor.
PSID ownerOf(HANDLE file, SecurityDescriptor &holder)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &sd) != ERROR_SUCCESS)
        return nullptr;
    holder.reset(sd);
    return owner;
}

bool isPlayer(PSID sid)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    const Descriptor closer(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return false;
    return EqualSid(sid, reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid);
}

// What a symbolic link or junction holds, as its own system's reparse data.
struct LinkData
{
    ULONG tag;
    USHORT length;
    USHORT reserved;
    USHORT substituteOffset;
    USHORT substituteLength;
    USHORT printOffset;
    USHORT printLength;
};
constexpr ULONG RelativeLink = 1;

// The target of the link open as entry, in the folder folderName; empty where
// it cannot be read.
std::wstring linkTarget(HANDLE entry, DWORD tag, const std::wstring &folderName)
{
    std::vector<char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!DeviceIoControl(entry, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(), DWORD(buffer.size()),
                         &got, nullptr) ||
        got < sizeof(LinkData))
        return std::wstring();
    const auto *data = reinterpret_cast<const LinkData *>(buffer.data());
    // A symbolic link has its flags before the names; a junction has none.
    const char *names =
        buffer.data() + sizeof(LinkData) + (tag == IO_REPARSE_TAG_SYMLINK ? sizeof(ULONG) : 0);
    const bool relative = tag == IO_REPARSE_TAG_SYMLINK &&
                          (*reinterpret_cast<const ULONG *>(buffer.data() + sizeof(LinkData)) & RelativeLink);
    const bool usePrint = data->printLength > 0;
    const USHORT offset = usePrint ? data->printOffset : data->substituteOffset;
    const USHORT length = usePrint ? data->printLength : data->substituteLength;
    if (names + offset + length > buffer.data() + got)
        return std::wstring();
    std::wstring target(reinterpret_cast<const wchar_t *>(names + offset), length / sizeof(wchar_t));
    if (target.rfind(L"\\??\\", 0) == 0)
        target.erase(0, 4);
    return relative ? folderName + L'\\' + target : target;
}

bool writeAll(HANDLE file, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype count = bytes.size();
    while (count > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(qMin<qsizetype>(count, 1 << 30));
        if (!WriteFile(file, data, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        data += written;
        count -= written;
    }
    return true;
}

// The new file takes the model's attributes (hidden, read-only, not indexed,
// ...) and its access list, so that a save gives no one rights the log did
// not give, and takes none away. Wine neither keeps nor enforces such lists.
bool keepSecurity(const std::wstring &name, HANDLE model)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetSecurityInfo(model, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                        &sd) != ERROR_SUCCESS)
        return false;
    const SecurityDescriptor holder(sd);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(sd, &control, &revision);
    // A list that inherits nothing stays so.
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                   : UNPROTECTED_DACL_SECURITY_INFORMATION);
    std::wstring copy = name;
    return SetNamedSecurityInfoW(copy.data(), SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr) ==
           ERROR_SUCCESS;
}

DWORD attributesOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(file, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

} // namespace

FolderFile::FolderFile(QString path, Descriptor folder, std::wstring folderName, std::wstring name)
    : m_path(std::move(path))
    , m_folder(std::move(folder))
    , m_folderName(std::move(folderName))
    , m_name(std::move(name))
{
}

FolderFile FolderFile::find(const QString &path)
{
    const QFileInfo info(path);
    std::wstring folderName = QDir::toNativeSeparators(info.absolutePath()).toStdWString();
    std::wstring name = info.fileName().toStdWString();
    bool linked = false;
    for (int hops = 0; hops < 40; ++hops) {
        // No delete sharing: the folder cannot be renamed while it is held.
        Descriptor folder(CreateFileW(folderName.c_str(), FILE_LIST_DIRECTORY | READ_CONTROL,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folder.valid()) {
            const DWORD error = GetLastError();
            if (linked && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
                throw ResultsLog::danglingLink(path, info.symLinkTarget());
            throw Errors::fileAccess(path, reason(error));
        }
        if (folderName.size() > 1 && folderName.back() == L'\\')
            folderName.pop_back();
        const std::wstring entryName = folderName + L'\\' + name;
        const Descriptor entry = openEntry(entryName, FILE_READ_ATTRIBUTES | READ_CONTROL);
        Found found;
        if (!entry.valid() || !lookAt(entry.get(), found)) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                throw Errors::fileAccess(path, reason(error));
            if (linked)
                throw ResultsLog::danglingLink(path, info.symLinkTarget());
            return FolderFile(path, std::move(folder), folderName, name);
        }
        if (!isLinkTag(found.tag)) {
            FolderFile file(path, std::move(folder), folderName, name);
            file.m_exists = true;
            file.m_regular =
                !(found.attributes & FILE_ATTRIBUTE_DIRECTORY) && GetFileType(entry.get()) == FILE_TYPE_DISK;
            return file;
        }
        // A link is followed only if the player or the owner of the folder it
        // lies in made it: in a folder others may write, anyone else's link
        // could lead a save into any file of the player.
        SecurityDescriptor linkSd;
        SecurityDescriptor folderSd;
        const PSID linkOwner = ownerOf(entry.get(), linkSd);
        const PSID folderOwner = ownerOf(folder.get(), folderSd);
        if (!linkOwner || !(isPlayer(linkOwner) || (folderOwner && EqualSid(linkOwner, folderOwner))))
            throw ResultsLog::untrustedLink(path);
        // Read from the link just looked at, not from whatever has its name now.
        const std::wstring target = linkTarget(entry.get(), found.tag, folderName);
        if (target.empty())
            throw Errors::fileAccess(path, reason(GetLastError()));
        linked = true;
        const QFileInfo next(QString::fromStdWString(target));
        folderName = QDir::toNativeSeparators(next.absolutePath()).toStdWString();
        name = next.fileName().toStdWString();
        if (name.empty())
            throw ResultsLog::notRegular(path);
    }
    throw Errors::fileAccess(path, reason(ERROR_CANT_RESOLVE_FILENAME));
}

Descriptor FolderFile::open(DWORD access) const
{
    Descriptor file = openEntry(full(), access);
    if (!file.valid())
        return file;
    Found found;
    if (!lookAt(file.get(), found))
        return Descriptor();
    if (isLinkTag(found.tag)) {
        SetLastError(ERROR_CANT_RESOLVE_FILENAME);
        return Descriptor();
    }
    if (found.tag == 0)
        return file;
    // Another kind of reparse point (a file kept in the cloud) is the file
    // itself, opened through its filter to reach its bytes.
    Descriptor through(CreateFileW(full().c_str(), access, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (through.valid() && !sameFile(through.get(), file.get())) {
        SetLastError(ERROR_CANT_RESOLVE_FILENAME);
        return Descriptor();
    }
    return through;
}

Descriptor FolderFile::create() const
{
    Descriptor file(CreateFileW(full().c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
        fail(GetLastError());
    return file;
}

bool FolderFile::holds(HANDLE file) const
{
    const Descriptor named = openEntry(full(), FILE_READ_ATTRIBUTES);
    return named.valid() && sameFile(file, named.get());
}

FolderFile::Replaced FolderFile::replace(const QByteArray &bytes, HANDLE model, bool keepAll,
                                         DWORD &error) const
{
    const bool hasModel = model != INVALID_HANDLE_VALUE && model != nullptr;
    std::wstring temporary;
    Descriptor file;
    for (int tries = 0; tries < 100 && !file.valid(); ++tries) {
        temporary =
            full() + L'.' + QString::number(QRandomGenerator::global()->generate(), 36).toStdWString();
        file = Descriptor(CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!file.valid()) {
        error = GetLastError();
        return Replaced::NoNewFile;
    }
    struct Remover
    {
        const std::wstring &name;
        bool done = false;
        ~Remover()
        {
            if (!done)
                DeleteFileW(name.c_str());
        }
    } remover{temporary};

    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (hasModel) {
        attributes = attributesOf(model);
        const bool kept = attributes != INVALID_FILE_ATTRIBUTES && keepSecurity(temporary, model);
        if (keepAll && !kept)
            return Replaced::NotKept;
        if (attributes == INVALID_FILE_ATTRIBUTES)
            attributes = FILE_ATTRIBUTE_NORMAL;
    }
    // The new file reaches the disk before it replaces the old one, so that
    // not even a power cut leaves the log truncated.
    if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get()))
        fail(GetLastError());
    BY_HANDLE_FILE_INFORMATION written;
    if (!GetFileInformationByHandle(file.get(), &written) || !file.close())
        fail(GetLastError());
    // Read-only last: the name is still to be given to the file.
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    SetFileAttributesW(temporary.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);

    // One rename over the log, which keeps its name from ever being empty.
    // Not ReplaceFileW: under wine it is no single step, and two copies
    // saving at once lost entries through it.
    // A hidden, system or read-only file is replaced by no rename: the old one
    // loses those flags for the moment (the new one has them already), and
    // gets them back where it stays.
    constexpr DWORD Guarding = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    const DWORD old = GetFileAttributesW(full().c_str());
    const bool guarded = old != INVALID_FILE_ATTRIBUTES && (old & Guarding);
    if (guarded)
        SetFileAttributesW(full().c_str(), (old & ~Guarding) ? old & ~Guarding : FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(temporary.c_str(), full().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        if (guarded)
            SetFileAttributesW(full().c_str(), old);
        // A log the player may write but not replace, or (under wine) one
        // another copy has open, is written in place.
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
            return Replaced::NoNewFile;
        fail(error);
    }
    remover.done = true;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(full().c_str(), kept | FILE_ATTRIBUTE_READONLY);
    const Descriptor named = openEntry(full(), FILE_READ_ATTRIBUTES);
    BY_HANDLE_FILE_INFORMATION now;
    if (!named.valid() || !GetFileInformationByHandle(named.get(), &now) ||
        now.dwVolumeSerialNumber != written.dwVolumeSerialNumber ||
        now.nFileIndexHigh != written.nFileIndexHigh || now.nFileIndexLow != written.nFileIndexLow)
        throw ResultsLog::replacedMeanwhile(m_path);
    return Replaced::Done;
}

void FolderFile::fail(DWORD error) const
{
    throw Errors::fileAccess(m_path, reason(error));
}
