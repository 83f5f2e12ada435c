// The platform's file-system operations through the Win32 calls, shared by
// every platform object of the Windows program.
#include "platform/Platform.h"
#include "platform/ChosenFolderPaths.h"
#include "platform/CopyBuffer.h"
#include "platform/WindowsHandle.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

// Declared by the driver kit's headers, exported by ntdll.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE folder, HANDLE event, PIO_APC_ROUTINE routine, PVOID context,
                                               PIO_STATUS_BLOCK status, PVOID buffer, ULONG bytes,
                                               FILE_INFORMATION_CLASS kind, BOOLEAN single, PUNICODE_STRING mask,
                                               BOOLEAN restart);

namespace fs = std::filesystem;

namespace platform
{
namespace
{
std::error_code LastError()
{
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

// The error codes that say nothing is at a path, as the standard library
// reads them; any other failure of a query is an error of its own.
bool MeansAbsent(DWORD error)
{
    switch (error)
    {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return true;
    default:
        return false;
    }
}

// False for an absent path; raises the filesystem library's error otherwise.
bool AbsentOrRaise(const char* operation, const fs::path& path, DWORD error)
{
    if (MeansAbsent(error))
        return false;
    throw fs::filesystem_error(operation, path, std::error_code(static_cast<int>(error), std::system_category()));
}

[[noreturn]] void RaiseLastError(const char* operation, const fs::path& path)
{
    throw fs::filesystem_error(operation, path, LastError());
}

// The answers Windows gives when another program holds the destination: a
// sharing or lock conflict, a mapped image (a loaded DLL), or access denied on a
// plain file that nothing else forbids replacing.
bool MeansInUse(DWORD error, const fs::path& destination)
{
    switch (error)
    {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return true;
    case ERROR_ACCESS_DENIED: {
        const DWORD attributes = GetFileAttributesW(destination.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
    }
    default:
        return false;
    }
}

std::error_code StatusError(NTSTATUS status)
{
    return std::error_code(static_cast<int>(RtlNtStatusToDosError(status)), std::system_category());
}

[[noreturn]] void RaiseStatus(const char* operation, const fs::path& path, NTSTATUS status)
{
    throw fs::filesystem_error(operation, path, StatusError(status));
}

bool IsAbsentStatus(NTSTATUS status)
{
    return MeansAbsent(RtlNtStatusToDosError(status));
}

const ULONG ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
const NTSTATUS StatusNoSuchFile = static_cast<NTSTATUS>(0xC000000FL);
const NTSTATUS StatusNameNotFound = static_cast<NTSTATUS>(0xC0000034L);
const NTSTATUS StatusPathNotFound = static_cast<NTSTATUS>(0xC000003AL);
const NTSTATUS StatusNameCollision = static_cast<NTSTATUS>(0xC0000035L);
const NTSTATUS StatusAccessDenied = static_cast<NTSTATUS>(0xC0000022L);
const NTSTATUS StatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);

// An entry named relative to an open folder, for the native calls.
class RelativeName
{
public:
    RelativeName(HANDLE folder, const fs::path& name) : m_name(name.native())
    {
        m_text.Buffer = m_name.data();
        m_text.Length = m_text.MaximumLength = static_cast<USHORT>(m_name.size() * sizeof(wchar_t));
        InitializeObjectAttributes(&m_attributes, &m_text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    }
    RelativeName(const RelativeName&) = delete;
    RelativeName& operator=(const RelativeName&) = delete;

    POBJECT_ATTRIBUTES get() { return &m_attributes; }

private:
    std::wstring m_name;
    UNICODE_STRING m_text{};
    OBJECT_ATTRIBUTES m_attributes{};
};

// Opens or creates name in folder. FILE_OPEN_REPARSE_POINT: a link there is
// opened as itself, never followed. The status says why nothing was opened;
// created whether the entry was made.
struct Opened
{
    OwnedHandle handle;
    NTSTATUS status = 0;
    bool created = false;
};

Opened OpenRelative(HANDLE folder, const fs::path& name, ACCESS_MASK access, ULONG share, ULONG disposition,
                    ULONG options)
{
    RelativeName relative(folder, name);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    Opened opened;
    opened.status = NtCreateFile(&handle, access | SYNCHRONIZE, relative.get(), &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                                 share, disposition, options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT,
                                 nullptr, 0);
    if (NT_SUCCESS(opened.status))
    {
        opened.handle.reset(handle);
        opened.created = io.Information == FILE_CREATED;
    }
    return opened;
}

// The attributes of the open entry itself (a reparse point is a link).
DWORD AttributesOf(const OwnedHandle& entry)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &tag, sizeof tag) ? tag.FileAttributes
                                                                                           : INVALID_FILE_ATTRIBUTES;
}

bool IsReparsePoint(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Wine opens a host's symbolic link as what it leads to, even with
// FILE_OPEN_REPARSE_POINT, and shows no reparse point on the handle; it marks
// a host link to a folder as one only when asked by name. Windows itself
// answers on the handle, and this adds nothing there.
DWORD WithHostLink(DWORD attributes, const fs::path& path)
{
    if (attributes == INVALID_FILE_ATTRIBUTES || IsReparsePoint(attributes) ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return attributes;
    const DWORD named = GetFileAttributesW(path.c_str());
    return named != INVALID_FILE_ATTRIBUTES ? attributes | (named & FILE_ATTRIBUTE_REPARSE_POINT) : attributes;
}

// The folders opened below the chosen folders (and the chosen folders
// themselves), by path; see ChosenFolders. A bound keeps the number of open
// handles small: a folder let go is opened again, checked as the first time.
thread_local std::map<fs::path, std::shared_ptr<const OwnedHandle>> openFolders;
constexpr std::size_t MostOpenFolders = 64;
const ACCESS_MASK FolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

// The folder name in parent, opened (or, with create, made when missing)
// without following a link; raises LinkOnTheWayError for a link there.
std::shared_ptr<const OwnedHandle> OpenChildFolder(HANDLE parent, const fs::path& name, const fs::path& reached,
                                                   bool create, bool* created, const char* operation,
                                                   const fs::path& path)
{
    Opened opened = OpenRelative(parent, name, FolderAccess, ShareAll, create ? FILE_OPEN_IF : FILE_OPEN,
                                 FILE_DIRECTORY_FILE);
    // A missing folder on the way to an entry is a path not found, as a
    // call that names the whole path says.
    if (opened.status == StatusNameNotFound)
        opened.status = StatusPathNotFound;
    if (!NT_SUCCESS(opened.status))
        RaiseStatus(operation, path, opened.status);
    if (IsReparsePoint(WithHostLink(AttributesOf(opened.handle), reached)))
        throw LinkOnTheWayError(operation, path, reached);
    if (created != nullptr && opened.created)
        *created = true;
    return openFolders.emplace(reached, std::make_shared<const OwnedHandle>(std::move(opened.handle))).first->second;
}

// The folder at below.Prefix(count), open: a chosen folder as its path leads,
// every folder below it relative to the one above and never through a link;
// with create, the folders missing on the way are made.
std::shared_ptr<const OwnedHandle> OpenFolderBelow(const chosen::PathBelow& below, std::size_t count,
                                                   const char* operation, const fs::path& path,
                                                   bool* created = nullptr)
{
    if (openFolders.size() > MostOpenFolders)
        openFolders.clear();
    fs::path reached = below.folder;
    auto found = openFolders.find(reached);
    std::shared_ptr<const OwnedHandle> folder = found == openFolders.end() ? nullptr : found->second;
    if (!folder)
    {
        const HANDLE opened = CreateFileW(reached.c_str(), FolderAccess, ShareAll, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            RaiseLastError(operation, path);
        folder = openFolders.emplace(reached, std::make_shared<const OwnedHandle>(opened)).first->second;
    }
    for (std::size_t name = 0; name < count; ++name)
    {
        reached /= below.names[name];
        found = openFolders.find(reached);
        folder = found != openFolders.end()
                     ? found->second
                     : OpenChildFolder(folder->get(), below.names[name], reached, created != nullptr, created,
                                       operation, path);
    }
    return folder;
}

// An entry as the native calls take it: the open folder that holds it and its
// name there.
struct Located
{
    std::shared_ptr<const OwnedHandle> folder; // kept open while it is used
    fs::path name;
};

// Where the entry at path is. Below a chosen folder, through the folders
// opened there; elsewhere its folder is opened as the path leads. Raises
// with operation when a folder on the way cannot be opened.
Located Locate(const fs::path& path, const char* operation)
{
    if (const auto below = chosen::Split(path))
        return {OpenFolderBelow(*below, below->names.size() - 1, operation, path), below->names.back()};
    const fs::path entry = path.has_filename() || !path.has_parent_path() ? path : path.parent_path();
    const fs::path parent = entry.has_parent_path() ? entry.parent_path() : fs::path(L".");
    const HANDLE opened =
        CreateFileW(parent.c_str(), FolderAccess, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        RaiseLastError(operation, path);
    return {std::make_shared<const OwnedHandle>(opened), entry.filename()};
}

// Marks the open entry for deletion: with POSIX semantics where the system
// has them (the name goes at once, even while another program holds the file
// open), otherwise the name goes when the last handle closes.
bool DeleteOpenEntry(const OwnedHandle& entry)
{
    static bool posixSemantics = true; // until the system refuses them once
    if (posixSemantics)
    {
        FILE_DISPOSITION_INFO_EX disposition{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
        // FileDispositionInfoEx, which the headers name only for newer systems.
        const auto dispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
        if (SetFileInformationByHandle(entry.get(), dispositionEx, &disposition, sizeof disposition))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION)
            return false;
        posixSemantics = false;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(entry.get(), FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Removes the entry at; false when nothing is there. A link is removed as
// itself. Raises with path for any other failure.
bool RemoveLocated(const Located& at, const fs::path& path)
{
    const Opened entry = OpenRelative(at.folder->get(), at.name, DELETE | FILE_READ_ATTRIBUTES, ShareAll, FILE_OPEN, 0);
    if (entry.status == StatusNoSuchFile)
    {
        // Wine: a host link that leads nowhere cannot be opened, only
        // removed by name; the name is unlinked, never followed.
        if (DeleteFileW(path.c_str()))
            return true;
        return AbsentOrRaise("remove", path, GetLastError());
    }
    if (!NT_SUCCESS(entry.status))
    {
        if (IsAbsentStatus(entry.status))
            return false;
        RaiseStatus("remove", path, entry.status);
    }
    if (!DeleteOpenEntry(entry.handle))
        RaiseLastError("remove", path);
    return true;
}
} // namespace

const char* const TextLineBreak = "\r\n";

// The standard library here does not see symbolic links or junctions; the
// reparse-point attribute marks both.
bool FileSystem::IsLink(const fs::path& path) const
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The standard library here cannot read the status of an NTFS stream
// ("file:stream"); the Win32 calls take such paths as they take files.
bool FileSystem::Exists(const fs::path& path) const
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return AbsentOrRaise("exists", path, GetLastError());
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return true;
    // A link exists when what it leads to does: opening it follows it.
    const HANDLE opened = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return AbsentOrRaise("exists", path, GetLastError());
    const OwnedHandle target(opened);
    return true;
}

bool FileSystem::RemoveFile(const fs::path& path) const
{
    chosen::ForgetOpenFolders(path); // a folder removed is not worked in again; an open handle would keep it
    Located at;
    try
    {
        at = Locate(path, "remove");
    }
    catch (const LinkOnTheWayError&)
    {
        throw;
    }
    catch (const fs::filesystem_error& failure)
    {
        if (MeansAbsent(static_cast<DWORD>(failure.code().value())))
            return false;
        throw;
    }
    return RemoveLocated(at, path);
}

std::vector<fs::path> FileSystem::FolderEntries(const fs::path& path) const
{
    std::shared_ptr<const OwnedHandle> folder;
    if (const auto below = chosen::Split(path))
        folder = OpenFolderBelow(*below, below->names.size(), "list", path);
    else
    {
        const HANDLE opened = CreateFileW(path.c_str(), FolderAccess, ShareAll, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            RaiseLastError("list", path);
        folder = std::make_shared<const OwnedHandle>(opened);
    }
    std::vector<fs::path> names;
    std::vector<std::uint64_t> buffer(8192);
    for (BOOLEAN restart = TRUE;; restart = FALSE)
    {
        IO_STATUS_BLOCK io{};
        const NTSTATUS status =
            NtQueryDirectoryFile(folder->get(), nullptr, nullptr, nullptr, &io, buffer.data(),
                                 static_cast<ULONG>(buffer.size() * sizeof buffer[0]), FileDirectoryInformation,
                                 FALSE, nullptr, restart);
        if (status == StatusNoMoreFiles)
            return names;
        if (!NT_SUCCESS(status))
            RaiseStatus("list", path, status);
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
        for (;;)
        {
            const auto* entry = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(bytes);
            const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                names.emplace_back(name);
            if (entry->NextEntryOffset == 0)
                break;
            bytes += entry->NextEntryOffset;
        }
    }
}

bool FileSystem::CreateFolders(const fs::path& path) const
{
    const auto below = chosen::Split(path);
    if (!below)
        return fs::create_directories(path);
    bool created = fs::create_directories(below->folder); // the user's choice, reached as its path leads
    OpenFolderBelow(*below, below->names.size(), "create", path, &created);
    return created;
}

EntryKind FileSystem::KindOf(const fs::path& path) const
{
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    if (chosen::Split(path))
    {
        try
        {
            const Located at = Locate(path, "read");
            const Opened entry = OpenRelative(at.folder->get(), at.name, FILE_READ_ATTRIBUTES, ShareAll, FILE_OPEN, 0);
            if (entry.status == StatusNoSuchFile)
                attributes = GetFileAttributesW(path.c_str()); // Wine: a host link that leads nowhere
            else if (!NT_SUCCESS(entry.status))
                return IsAbsentStatus(entry.status) ? EntryKind::Missing : EntryKind::Other;
            else
                attributes = WithHostLink(AttributesOf(entry.handle), path);
            if (attributes == INVALID_FILE_ATTRIBUTES)
                return EntryKind::Other;
        }
        catch (const LinkOnTheWayError&)
        {
            return EntryKind::Link; // reached through a link: nothing is done there
        }
        catch (const fs::filesystem_error& failure)
        {
            return MeansAbsent(static_cast<DWORD>(failure.code().value())) ? EntryKind::Missing : EntryKind::Other;
        }
    }
    else
    {
        attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return MeansAbsent(GetLastError()) ? EntryKind::Missing : EntryKind::Other;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return EntryKind::Link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EntryKind::Directory;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return EntryKind::Other;
    return EntryKind::File;
}

// A reparse point's own data differs by kind; where it finally leads tells
// one link from another for every kind alike.
std::optional<std::string> FileSystem::LinkText(const fs::path& path) const
{
    if (!IsLink(path))
        return std::nullopt;
    const HANDLE opened = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const OwnedHandle target(opened);
    std::wstring name(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(opened, name.data(), static_cast<DWORD>(name.size()),
                                                   FILE_NAME_NORMALIZED);
    if (length == 0 || length >= name.size())
        return std::nullopt;
    name.resize(length);
    return fs::path(name).u8string();
}

std::optional<std::string> FileSystem::ReadSmallFile(const fs::path& path, std::uintmax_t maxBytes) const
{
    // Only files on a disk: a named pipe or a device is not opened for reading
    // at all, and the size is judged on the opened file.
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const OwnedHandle file(opened);
    LARGE_INTEGER size{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<std::uintmax_t>(size.QuadPart) > maxBytes)
        return std::nullopt;
    std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t filled = 0;
    while (filled < content.size())
    {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(content.size() - filled, 1u << 30));
        if (!ReadFile(file.get(), content.data() + filled, wanted, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break; // the file shrank while it was read
        filled += got;
    }
    content.resize(filled);
    return content;
}

namespace
{
// Creates the new file at for access; the name must be free, so nothing that
// was there is written through. A leftover of a killed run (or a link planted
// under the name) is removed and the creation tried once more.
OwnedHandle CreateNewFile(const Located& at, const fs::path& newFile, DWORD access)
{
    const auto create = [&] {
        return OpenRelative(at.folder->get(), at.name, access, 0, FILE_CREATE,
                            FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY);
    };
    Opened created = create();
    if (created.status == StatusNameCollision && RemoveLocated(at, newFile))
        created = create();
    if (!NT_SUCCESS(created.status))
        RaiseStatus("create", newFile, created.status);
    return std::move(created.handle);
}

void WriteAll(const OwnedHandle& file, const char* bytes, DWORD count, const fs::path& path)
{
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes, count, &written, nullptr) || written != count)
        RaiseLastError("write", path);
}

void Flush(const OwnedHandle& file, const fs::path& path)
{
    if (!FlushFileBuffers(file.get()))
        RaiseLastError("write", path);
}

// Copies source into the new file at (named newFile), created for access, and
// returns it still open. The copy is a plain read and write loop rather than
// CopyFileExW, so that the new file's handle stays with the caller (to flush
// it, or rename it through it).
OwnedHandle CopyIntoNewFile(const fs::path& source, const Located& at, const fs::path& newFile, DWORD access)
{
    const HANDLE opened = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        RaiseLastError("read", source);
    const OwnedHandle input(opened);
    // Only a file on a disk: a pipe or a device is never read from.
    if (GetFileType(input.get()) != FILE_TYPE_DISK)
        throw fs::filesystem_error("read", source, std::make_error_code(std::errc::invalid_argument));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(input.get(), &size))
        RaiseLastError("read", source);

    OwnedHandle output = CreateNewFile(at, newFile, access);
    std::vector<char> chunk(CopyBufferBytes(size.QuadPart));
    for (;;)
    {
        DWORD got = 0;
        if (!ReadFile(input.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
            RaiseLastError("read", source);
        if (got == 0)
            return output;
        WriteAll(output, chunk.data(), got, newFile);
    }
}

// Gives the file open as file the name to.name in the folder to.folder,
// replacing what is there: the native call takes the folder's handle as the
// root of the name, which the Win32 one does not. The status says why not.
NTSTATUS RenameOpenFile(const OwnedHandle& file, const Located& to)
{
    const std::wstring& name = to.name.native();
    // The name follows the structure; the buffer leaves room for its terminator.
    const std::size_t bytes = offsetof(FILE_RENAME_INFO, FileName) + (name.size() + 1) * sizeof(wchar_t);
    std::vector<std::uint64_t> buffer((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    auto* const rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = to.folder->get();
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, name.data(), rename->FileNameLength);
    IO_STATUS_BLOCK io{};
    return NtSetInformationFile(file.get(), &io, rename, static_cast<ULONG>(bytes), FileRenameInformation);
}

[[noreturn]] void RaiseRenameError(NTSTATUS status, const fs::path& from, const fs::path& to)
{
    const DWORD error = RtlNtStatusToDosError(status);
    const std::error_code code(static_cast<int>(error), std::system_category());
    if (MeansInUse(error, to))
        throw FileInUseError("rename", from, to, code);
    throw fs::filesystem_error("rename", from, to, code);
}

// Renames the open file (named from) to the entry at, found as to.
void RenameTo(const OwnedHandle& file, const Located& at, const fs::path& from, const fs::path& to)
{
    chosen::ForgetOpenFolders(from);
    chosen::ForgetOpenFolders(to);
    const NTSTATUS status = RenameOpenFile(file, at);
    if (!NT_SUCCESS(status))
        RaiseRenameError(status, from, to);
}
} // namespace

void FileSystem::CopyToNewFile(const fs::path& source, const fs::path& newFile, bool flush) const
{
    const OwnedHandle output = CopyIntoNewFile(source, Locate(newFile, "write"), newFile, GENERIC_WRITE);
    if (flush)
        Flush(output, newFile);
}

void FileSystem::WriteNewFile(const fs::path& newFile, const std::string& bytes,
                              std::optional<fs::perms> permissions) const
{
    const OwnedHandle output = CreateNewFile(Locate(newFile, "write"), newFile, GENERIC_WRITE);
    WriteAll(output, bytes.data(), static_cast<DWORD>(bytes.size()), newFile);
    if (permissions && (*permissions & fs::perms::owner_write) == fs::perms::none)
    {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_READONLY;
        if (!SetFileInformationByHandle(output.get(), FileBasicInfo, &basic, sizeof basic))
            RaiseLastError("write", newFile);
    }
    Flush(output, newFile);
}

void FileSystem::RenameOver(const fs::path& from, const fs::path& to, bool flush) const
{
    const Located source = Locate(from, "rename");
    // Write access lets the rename be flushed through the file's handle; a
    // file that refuses it (read-only) is renamed without the flush.
    Opened file = OpenRelative(source.folder->get(), source.name, DELETE | (flush ? GENERIC_WRITE : 0), ShareAll,
                               FILE_OPEN, 0);
    if (flush && file.status == StatusAccessDenied)
        file = OpenRelative(source.folder->get(), source.name, DELETE, ShareAll, FILE_OPEN, 0);
    if (!NT_SUCCESS(file.status))
        RaiseRenameError(file.status, from, to);
    RenameTo(file.handle, Locate(to, "rename"), from, to);
    if (flush)
        FlushFileBuffers(file.handle.get()); // best effort: the rename itself has happened
}

// Under Wine every open, close and rename is a round trip to its server. Here
// the new file is opened once, for writing and renaming, relative to its
// folder's open handle: two opens, two closes and the rename for each file
// copied.
void FileSystem::CopyToNewFileAndRename(const fs::path& source, const fs::path& newFile,
                                        const fs::path& destination) const
{
    const Located at = Locate(newFile, "write");
    const OwnedHandle output = CopyIntoNewFile(source, at, newFile, GENERIC_WRITE | DELETE);
    RenameTo(output, Locate(destination, "rename"), newFile, destination);
}

namespace chosen
{
void ForgetOpenFolders(const fs::path& path)
{
    EraseFolderAndBelow(openFolders, path);
}
} // namespace chosen

} // namespace platform
