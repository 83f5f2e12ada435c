// The platform's file-system operations through the Win32 calls, shared by
// every platform object of the Windows program.
#include "platform/ChosenFolderPaths.h"
#include "platform/CopyBuffer.h"
#include "platform/EntryAttributes.h"
#include "platform/InUseRetry.h"
#include "platform/OpenFoldersOfThread.h"
#include "platform/Platform.h"
#include "platform/RunFolders.h"
#include "platform/windows/WindowsFileHolder.h"
#include "platform/windows/WindowsHandle.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

namespace engine
{

// Declared by the driver kit's headers, exported by ntdll.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE folder, HANDLE event, PIO_APC_ROUTINE routine, PVOID context,
                                               PIO_STATUS_BLOCK status, PVOID buffer, ULONG bytes,
                                               FILE_INFORMATION_CLASS kind, BOOLEAN single, PUNICODE_STRING mask,
                                               BOOLEAN restart);

namespace fs = std::filesystem;

namespace platform
{
// The decision of EntryAttributes.h is written with its own numbers, so that
// every system compiles it; they are Windows' own.
static_assert(entry_attributes::Directory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(entry_attributes::Device == FILE_ATTRIBUTE_DEVICE);
static_assert(entry_attributes::ReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);
static_assert(entry_attributes::MountPointTag == IO_REPARSE_TAG_MOUNT_POINT);
static_assert(entry_attributes::SymbolicLinkTag == IO_REPARSE_TAG_SYMLINK);
static_assert(entry_attributes::DedupTag == IO_REPARSE_TAG_DEDUP);
static_assert(entry_attributes::WofTag == IO_REPARSE_TAG_WOF);
static_assert(entry_attributes::CloudTag == IO_REPARSE_TAG_CLOUD);
static_assert(entry_attributes::CloudTagF == IO_REPARSE_TAG_CLOUD_F);
static_assert(IsNameSurrogate(IO_REPARSE_TAG_SYMLINK) && !IsNameSurrogate(IO_REPARSE_TAG_CLOUD));

namespace
{
// An error code of the system's as the standard library reads it.
std::error_code ErrorCode(DWORD error)
{
    return std::error_code(static_cast<int>(error), std::system_category());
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
    throw fs::filesystem_error(operation, path, ErrorCode(error));
}

[[noreturn]] void RaiseLastError(const char* operation, const fs::path& path)
{
    throw fs::filesystem_error(operation, path, ErrorCode(GetLastError()));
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

// Raises FileInUseError for an operation still refused with error once the
// retry is spent, with the program that holds the files when Windows names it.
// file is the one of path1 and path2 that the user knows.
[[noreturn]] void RaiseInUse(const char* operation, const fs::path& path1, const fs::path& path2,
                             const fs::path& file, DWORD error)
{
    std::vector<fs::path> held{path1};
    if (!path2.empty())
        held.push_back(path2);
    throw FileInUseError(operation, path1, path2, file, ErrorCode(error), ProgramHoldingFiles(held));
}

std::error_code StatusError(NTSTATUS status)
{
    return ErrorCode(RtlNtStatusToDosError(status));
}

[[noreturn]] void RaiseStatus(const char* operation, const fs::path& path, NTSTATUS status)
{
    throw fs::filesystem_error(operation, path, StatusError(status));
}

bool IsAbsentStatus(NTSTATUS status)
{
    return MeansAbsent(RtlNtStatusToDosError(status));
}

const NTSTATUS StatusNoSuchFile = static_cast<NTSTATUS>(0xC000000FL);
const NTSTATUS StatusNameNotFound = static_cast<NTSTATUS>(0xC0000034L);
const NTSTATUS StatusPathNotFound = static_cast<NTSTATUS>(0xC000003AL);
const NTSTATUS StatusNameCollision = static_cast<NTSTATUS>(0xC0000035L);
const NTSTATUS StatusAccessDenied = static_cast<NTSTATUS>(0xC0000022L);
const NTSTATUS StatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);
const NTSTATUS StatusReparseTagNotHandled = static_cast<NTSTATUS>(0xC0000279L);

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
// opened as itself, never followed; so is any other reparse point, which the
// filter driver that owns it then does not see. That is right for what is
// done through these handles to a file (its attributes, its removal, its
// rename, writing a file of the engine's own): the entry itself is meant,
// never its data, which is read through an open that lets the filter present
// it (CopyIntoNewFile, ReadSmallFile). A folder worked in is opened again
// through its filter: see PresentedFolder. The status says why nothing was
// opened; created whether the entry was made.
struct Opened
{
    OwnedHandle handle;
    NTSTATUS status = 0;
    bool created = false;
};

enum class Reparse
{
    Itself,        // FILE_OPEN_REPARSE_POINT
    ThroughFilter, // as the filter driver that owns it presents it; a link is followed
};

Opened OpenRelative(HANDLE folder, const fs::path& name, ACCESS_MASK access, ULONG share, ULONG disposition,
                    ULONG options, Reparse reparsePoint = Reparse::Itself)
{
    RelativeName relative(folder, name);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    Opened opened;
    const ULONG itself = reparsePoint == Reparse::Itself ? FILE_OPEN_REPARSE_POINT : 0;
    opened.status = NtCreateFile(&handle, access | SYNCHRONIZE, relative.get(), &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                                 share, disposition, options | itself | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (NT_SUCCESS(opened.status))
    {
        opened.handle.reset(handle);
        opened.created = io.Information == FILE_CREATED;
    }
    return opened;
}

// An entry's attributes and, when they mark a reparse point, its tag: what
// KindFromAttributes tells a link from a file or folder by.
struct Attributes
{
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    DWORD reparseTag = 0;

    bool Valid() const { return attributes != INVALID_FILE_ATTRIBUTES; }
    bool IsReparsePoint() const { return Valid() && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
    bool IsLink() const { return Valid() && KindFromAttributes(attributes, reparseTag) == EntryKind::Link; }
};

// The attributes of the open entry itself.
Attributes AttributesOf(const OwnedHandle& entry)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &tag, sizeof tag))
        return {};
    return {tag.FileAttributes, tag.ReparseTag};
}

// The attributes of the entry at path itself, asked by name; the tag of a
// reparse point is read from its folder's listing (dwReserved0), which a
// name alone cannot give. A tag that cannot be read stays 0: a link.
Attributes NamedAttributes(const fs::path& path)
{
    Attributes named{GetFileAttributesW(path.c_str()), 0};
    if (!named.IsReparsePoint())
        return named;
    // The listing finds no entry for a name that ends in a separator (a
    // folder as the registry often gives it): the separator goes.
    const fs::path entry = path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
    WIN32_FIND_DATAW listed{};
    const HANDLE search = FindFirstFileExW(entry.c_str(), FindExInfoBasic, &listed, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return named;
    FindClose(search);
    if ((listed.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        named.reparseTag = listed.dwReserved0;
    return named;
}

// Wine opens a host's symbolic link as what it leads to, even with
// FILE_OPEN_REPARSE_POINT, and shows no reparse point on the handle; it marks
// a host link to a folder as one only when asked by name. Windows itself
// answers on the handle, and this adds nothing there.
Attributes WithHostLink(const Attributes& opened, const fs::path& path)
{
    if (!opened.Valid() || opened.IsReparsePoint() || (opened.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return opened;
    const Attributes named = NamedAttributes(path);
    return named.IsReparsePoint() ? Attributes{opened.attributes | FILE_ATTRIBUTE_REPARSE_POINT, named.reparseTag}
                                : opened;
}

// Whether two open handles are of one file.
bool SameFile(const OwnedHandle& first, const OwnedHandle& second)
{
    const auto one = IdentityOf(first.get());
    const auto other = IdentityOf(second.get());
    return one && other && *one == *other;
}

const ACCESS_MASK FolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

// The folder at folder, open for listing and for naming entries relative to
// it, reached as its path leads; raises with operation and path when it
// cannot be opened.
OwnedHandle OpenFolderAt(const fs::path& folder, const char* operation, const fs::path& path)
{
    OwnedHandle opened = OpenLeadingTo(folder, FolderAccess);
    if (!opened)
        RaiseLastError(operation, path);
    return opened;
}

// The folder name in parent, open as the reparse point itself (itself) but no
// link: a OneDrive placeholder, a compressed folder. Its filter driver does
// not see that handle, and a listing through it could lack the entries the
// filter adds (a placeholder's entries not yet on the disk), so the folder is
// opened again through the filter. That open would follow a link, so it is
// kept only when it is the same folder: one swapped for a link in between
// leads elsewhere, and nothing is done there. A reparse point that no filter
// handles (no driver owns its tag) cannot be opened through one: it is the
// folder it is on the disk, and itself is kept.
OwnedHandle PresentedFolder(HANDLE parent, const fs::path& name, OwnedHandle itself, const char* operation,
                            const fs::path& path, const fs::path& reached)
{
    Opened presented =
        OpenRelative(parent, name, FolderAccess, ShareAll, FILE_OPEN, FILE_DIRECTORY_FILE, Reparse::ThroughFilter);
    if (presented.status == StatusReparseTagNotHandled)
        return itself;
    if (!NT_SUCCESS(presented.status))
        RaiseStatus(operation, path, presented.status);
    if (!SameFile(itself, presented.handle))
        throw LinkOnTheWayError(operation, path, reached);
    return std::move(presented.handle);
}

// The folder name in parent, opened (or, with create, made when missing)
// without following a link; raises LinkOnTheWayError for a link there.
OwnedHandle OpenChildFolder(HANDLE parent, const fs::path& name, const fs::path& reached, bool create, bool* created,
                            const char* operation, const fs::path& path)
{
    Opened opened = OpenRelative(parent, name, FolderAccess, ShareAll, create ? FILE_OPEN_IF : FILE_OPEN,
                                 FILE_DIRECTORY_FILE);
    // A missing folder on the way to an entry is a path not found, as a
    // call that names the whole path says.
    if (opened.status == StatusNameNotFound)
        opened.status = StatusPathNotFound;
    if (!NT_SUCCESS(opened.status))
        RaiseStatus(operation, path, opened.status);
    const Attributes attributes = WithHostLink(AttributesOf(opened.handle), reached);
    if (attributes.IsLink())
        throw LinkOnTheWayError(operation, path, reached);
    if (attributes.IsReparsePoint())
        opened.handle = PresentedFolder(parent, name, std::move(opened.handle), operation, path, reached);
    if (created != nullptr && opened.created)
        *created = true;
    return std::move(opened.handle);
}

// The folder at below.Prefix(count), open: a chosen folder as its path leads,
// every folder below it relative to the one above and never through a link;
// with create, the folders missing on the way are made.
std::shared_ptr<const OwnedHandle> OpenFolderBelow(const RunFolders& run, const chosen::PathBelow& below,
                                                   std::size_t count,
                                                   const char* operation, const fs::path& path,
                                                   bool* created = nullptr)
{
    const auto openChosen = [&](const fs::path& folder) { return OpenFolderAt(folder, operation, path); };
    const auto openChild = [&](const OwnedHandle& parent, const fs::path& name, const fs::path& reached) {
        return OpenChildFolder(parent.get(), name, reached, created != nullptr, created, operation, path);
    };
    return chosen::OpenFolderBelow(run.OpenFolders(), below, count, openChosen, openChild);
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
Located Locate(const RunFolders& run, const fs::path& path, const char* operation)
{
    if (const auto below = chosen::Split(run, path))
        return {OpenFolderBelow(run, *below, below->names.size() - 1, operation, path), below->names.back()};
    const fs::path entry = path.has_filename() || !path.has_parent_path() ? path : path.parent_path();
    const fs::path parent = entry.has_parent_path() ? entry.parent_path() : fs::path(L".");
    return {std::make_shared<const OwnedHandle>(OpenFolderAt(parent, operation, path)), entry.filename()};
}

// Marks the open entry for deletion: with POSIX semantics where the system
// has them (the name goes at once, even while another program holds the file
// open), otherwise the name goes when the last handle closes.
bool DeleteOpenEntry(const OwnedHandle& entry)
{
    // Until the system refuses them once. Every copying thread removes
    // entries, so the fact is shared between them without a race.
    static std::atomic<bool> posixSemantics{true};
    if (posixSemantics.load(std::memory_order_relaxed))
    {
        FILE_DISPOSITION_INFO_EX disposition{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
        // FileDispositionInfoEx, which the headers name only for newer systems.
        const auto dispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
        if (SetFileInformationByHandle(entry.get(), dispositionEx, &disposition, sizeof disposition))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION)
            return false;
        posixSemantics.store(false, std::memory_order_relaxed);
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(entry.get(), FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// One try at removing the entry at: whether it was removed, else the refusal
// that says another program holds it (0 for none: nothing was there). Raises
// with path for any other failure. A link is removed as itself.
struct Removal
{
    bool removed = false;
    DWORD inUse = 0;
};

Removal TryRemoveLocated(const Located& at, const fs::path& path)
{
    const auto refused = [&](DWORD error) {
        if (MeansInUse(error, path))
            return Removal{false, error};
        throw fs::filesystem_error("remove", path, ErrorCode(error));
    };
    const Opened entry = OpenRelative(at.folder->get(), at.name, DELETE | FILE_READ_ATTRIBUTES, ShareAll, FILE_OPEN, 0);
    if (entry.status == StatusNoSuchFile)
    {
        // Wine: a host link that leads nowhere cannot be opened, only
        // removed by name; the name is unlinked, never followed.
        if (DeleteFileW(path.c_str()))
            return {true, 0};
        const DWORD error = GetLastError();
        return MeansAbsent(error) ? Removal{} : refused(error);
    }
    if (!NT_SUCCESS(entry.status))
        return IsAbsentStatus(entry.status) ? Removal{} : refused(RtlNtStatusToDosError(entry.status));
    if (!DeleteOpenEntry(entry.handle))
        return refused(GetLastError());
    return {true, 0};
}

// Removes the entry at; false when nothing is there. While another program
// holds it, tried again as retry says; then FileInUseError.
bool RemoveLocated(const InUseRetry& retry, const Located& at, const fs::path& path)
{
    Removal removal;
    if (!RetryWhileInUse(retry, [&] {
            removal = TryRemoveLocated(at, path);
            return removal.inUse == 0;
        }))
        RaiseInUse("remove", path, fs::path(), path, removal.inUse);
    return removal.removed;
}
} // namespace

const char* const TextLineBreak = "\r\n";

// The standard library here does not see symbolic links or junctions; their
// reparse points' tags mark them.
bool FileSystem::IsLink(const fs::path& path) const
{
    return NamedAttributes(path).IsLink();
}

// The standard library here cannot read the status of an NTFS stream
// ("file:stream"); the Win32 calls take such paths as they take files.
bool FileSystem::Exists(const fs::path& path) const
{
    const Attributes named = NamedAttributes(path);
    if (!named.Valid())
        return AbsentOrRaise("exists", path, GetLastError());
    if (!named.IsLink())
        return true;
    // A link exists when what it leads to does: opening it follows it.
    if (!OpenLeadingTo(path, 0))
        return AbsentOrRaise("exists", path, GetLastError());
    return true;
}

bool FileSystem::RemoveFile(const RunFolders& run, const fs::path& path) const
{
    chosen::ForgetOpenFolders(run, path); // a folder removed is not worked in again; an open handle would keep it
    Located at;
    try
    {
        at = Locate(run, path, "remove");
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
    return RemoveLocated(run.Retry(), at, path);
}

// The listing's attributes carry a reparse point's tag in EaSize, as
// FindFirstFileW's dwReserved0 does: the kind needs no open of the entry.
std::vector<FolderEntry> FileSystem::FolderListing(const RunFolders& run, const fs::path& path) const
{
    std::shared_ptr<const OwnedHandle> folder;
    if (const auto below = chosen::Split(run, path))
        folder = OpenFolderBelow(run, *below, below->names.size(), "list", path);
    else
        folder = std::make_shared<const OwnedHandle>(OpenFolderAt(path, "list", path));
    std::vector<FolderEntry> entries;
    std::vector<std::uint64_t> buffer(8192);
    for (BOOLEAN restart = TRUE;; restart = FALSE)
    {
        IO_STATUS_BLOCK io{};
        const NTSTATUS status =
            NtQueryDirectoryFile(folder->get(), nullptr, nullptr, nullptr, &io, buffer.data(),
                                 static_cast<ULONG>(buffer.size() * sizeof buffer[0]), FileFullDirectoryInformation,
                                 FALSE, nullptr, restart);
        if (status == StatusNoMoreFiles)
            return entries;
        if (!NT_SUCCESS(status))
            RaiseStatus("list", path, status);
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
        for (;;)
        {
            const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFORMATION*>(bytes);
            const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            const DWORD attributes = entry->FileAttributes;
            const DWORD tag = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? entry->EaSize : 0;
            if (name != L"." && name != L"..")
                entries.push_back({name, KindFromAttributes(attributes, tag)});
            if (entry->NextEntryOffset == 0)
                break;
            bytes += entry->NextEntryOffset;
        }
    }
}

bool FileSystem::CreateFolders(const RunFolders& run, const fs::path& path) const
{
    const auto below = chosen::Split(run, path);
    if (!below)
        return fs::create_directories(path);
    bool created = fs::create_directories(*below->folder); // the user's choice, reached as its path leads
    OpenFolderBelow(run, *below, below->names.size(), "create", path, &created);
    return created;
}

EntryKind FileSystem::KindOf(const RunFolders& run, const fs::path& path) const
{
    Attributes attributes;
    if (chosen::Split(run, path))
    {
        try
        {
            const Located at = Locate(run, path, "read");
            const Opened entry = OpenRelative(at.folder->get(), at.name, FILE_READ_ATTRIBUTES, ShareAll, FILE_OPEN, 0);
            if (entry.status == StatusNoSuchFile)
                attributes = NamedAttributes(path); // Wine: a host link that leads nowhere
            else if (!NT_SUCCESS(entry.status))
                return IsAbsentStatus(entry.status) ? EntryKind::Missing : EntryKind::Other;
            else
                attributes = WithHostLink(AttributesOf(entry.handle), path);
            if (!attributes.Valid())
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
        attributes = NamedAttributes(path);
        if (!attributes.Valid())
            return MeansAbsent(GetLastError()) ? EntryKind::Missing : EntryKind::Other;
    }
    return KindFromAttributes(attributes.attributes, attributes.reparseTag);
}

// A reparse point's own data differs by kind; where it finally leads tells
// one link from another for every kind alike, so the link is asked about by
// its path whether or not it lies below a chosen folder.
std::optional<std::string> FileSystem::LinkText(const RunFolders&, const fs::path& path) const
{
    if (!IsLink(path))
        return std::nullopt;
    const OwnedHandle target = OpenLeadingTo(path, 0);
    if (!target)
        return std::nullopt;
    std::wstring name(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(target.get(), name.data(), static_cast<DWORD>(name.size()),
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
OwnedHandle CreateNewFile(const InUseRetry& retry, const Located& at, const fs::path& newFile, DWORD access)
{
    const auto create = [&] {
        return OpenRelative(at.folder->get(), at.name, access, 0, FILE_CREATE,
                            FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY);
    };
    Opened created = create();
    if (created.status == StatusNameCollision && RemoveLocated(retry, at, newFile))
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
OwnedHandle CopyIntoNewFile(const InUseRetry& retry, const fs::path& source, const Located& at, const fs::path& newFile,
                            DWORD access)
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

    OwnedHandle output = CreateNewFile(retry, at, newFile, access);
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
NTSTATUS RenameOpenFile(const OwnedHandle& file, const Located& to, bool replace = true)
{
    const std::wstring& name = to.name.native();
    // The name follows the structure; the buffer leaves room for its terminator.
    const std::size_t bytes = offsetof(FILE_RENAME_INFO, FileName) + (name.size() + 1) * sizeof(wchar_t);
    std::vector<std::uint64_t> buffer((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    auto* const rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = to.folder->get();
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, name.data(), rename->FileNameLength);
    IO_STATUS_BLOCK io{};
    return NtSetInformationFile(file.get(), &io, rename, static_cast<ULONG>(bytes), FileRenameInformation);
}

// Renames from to to through rename, which opens what it needs and answers
// the status of the first refusal. While another program holds either file
// it is tried again as the run's retry says; then FileInUseError names the
// file the rename replaces, or else the one it moves.
void RenameWhileInUse(const RunFolders& run, const fs::path& from, const fs::path& to,
                      const std::function<NTSTATUS()>& rename)
{
    chosen::ForgetOpenFolders(run, from);
    chosen::ForgetOpenFolders(run, to);
    DWORD inUse = 0;
    if (RetryWhileInUse(run.Retry(), [&] {
            const NTSTATUS status = rename();
            if (NT_SUCCESS(status))
                return true;
            inUse = RtlNtStatusToDosError(status);
            if (!MeansInUse(inUse, to))
                throw fs::filesystem_error("rename", from, to, ErrorCode(inUse));
            return false;
        }))
        return;
    const bool replacing = GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES;
    RaiseInUse("rename", from, to, replacing ? to : from, inUse);
}
} // namespace

void FileSystem::CopyToNewFile(const RunFolders& run, const fs::path& source, const fs::path& newFile,
                               bool flush) const
{
    const OwnedHandle output =
        CopyIntoNewFile(run.Retry(), source, Locate(run, newFile, "write"), newFile, GENERIC_WRITE);
    if (flush)
        Flush(output, newFile);
}

void FileSystem::WriteNewFile(const RunFolders& run, const fs::path& newFile, const std::string& bytes,
                              std::optional<fs::perms> permissions) const
{
    const OwnedHandle output = CreateNewFile(run.Retry(), Locate(run, newFile, "write"), newFile, GENERIC_WRITE);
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

void FileSystem::RenameOver(const RunFolders& run, const fs::path& from, const fs::path& to, bool flush) const
{
    const Located source = Locate(run, from, "rename");
    const Located destination = Locate(run, to, "rename");
    OwnedHandle renamed;
    RenameWhileInUse(run, from, to, [&] {
        // Write access lets the rename be flushed through the file's handle; a
        // file that refuses it (read-only) is renamed without the flush.
        Opened file = OpenRelative(source.folder->get(), source.name, DELETE | (flush ? GENERIC_WRITE : 0), ShareAll,
                                   FILE_OPEN, 0);
        if (flush && file.status == StatusAccessDenied)
            file = OpenRelative(source.folder->get(), source.name, DELETE, ShareAll, FILE_OPEN, 0);
        if (!NT_SUCCESS(file.status))
            return file.status;
        const NTSTATUS status = RenameOpenFile(file.handle, destination);
        renamed = std::move(file.handle);
        return status;
    });
    if (flush)
        FlushFileBuffers(renamed.get()); // best effort: the rename itself has happened
}

// Under Wine every open, close and rename is a round trip to its server. Here
// the new file is opened once, for writing and renaming, relative to its
// folder's open handle: two opens, two closes and the rename for each file
// copied.
void FileSystem::CopyToNewFileAndRename(const RunFolders& run, const fs::path& source, const fs::path& newFile,
                                        const fs::path& destination) const
{
    const Located at = Locate(run, newFile, "write");
    const OwnedHandle output = CopyIntoNewFile(run.Retry(), source, at, newFile, GENERIC_WRITE | DELETE);
    const Located renamed = Locate(run, destination, "rename");
    RenameWhileInUse(run, newFile, destination, [&] { return RenameOpenFile(output, renamed); });
}

namespace
{
// Renames from (a file or folder) to to, where nothing may be. A folder is
// only renamed while nothing below it is open: the open folders there are
// let go first.
void RenameNoReplace(const RunFolders& run, const fs::path& from, const fs::path& to)
{
    const Located source = Locate(run, from, "rename");
    const Located destination = Locate(run, to, "rename");
    RenameWhileInUse(run, from, to, [&] {
        const Opened entry = OpenRelative(source.folder->get(), source.name, DELETE, ShareAll, FILE_OPEN, 0);
        if (!NT_SUCCESS(entry.status))
            return entry.status;
        return RenameOpenFile(entry.handle, destination, false);
    });
}
} // namespace

void FileSystem::RenameToFreeName(const RunFolders& run, const fs::path& from, const fs::path& to) const
{
    RenameNoReplace(run, from, to);
}

// Windows renames no folder over another, nor exchanges two: what is at
// destination goes aside first.
std::optional<fs::path> FileSystem::SwapInFolder(const RunFolders& run, const fs::path& staged,
                                                 const fs::path& destination, const fs::path& aside) const
{
    if (KindOf(run, destination) == EntryKind::Missing)
    {
        RenameNoReplace(run, staged, destination);
        return std::nullopt;
    }
    RenameNoReplace(run, destination, aside);
    try
    {
        RenameNoReplace(run, staged, destination);
    }
    catch (const fs::filesystem_error&)
    {
        MoveFileExW(aside.c_str(), destination.c_str(), 0); // best effort: back in place
        throw;
    }
    return aside;
}

} // namespace platform

} // namespace engine
