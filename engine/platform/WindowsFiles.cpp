// The platform's file-system operations through the Win32 calls, shared by
// every platform object of the Windows program.
#include "platform/Platform.h"
#include "platform/CopyBuffer.h"
#include "platform/WindowsHandle.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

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

bool MeansTaken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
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
} // namespace

const char* const TextLineBreak = "\r\n";

// The standard library here does not see symbolic links or junctions; the
// reparse-point attribute marks both.
bool Platform::IsLink(const fs::path& path) const
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The standard library here cannot read the status of an NTFS stream
// ("file:stream"); the Win32 calls take such paths as they take files.
bool Platform::Exists(const fs::path& path) const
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

bool Platform::RemoveFile(const fs::path& path) const
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return AbsentOrRaise("remove", path, GetLastError());
    // A link to a directory is removed as a directory entry, leaving its target alone.
    const bool directoryEntry = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!(directoryEntry ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str())))
        return AbsentOrRaise("remove", path, GetLastError());
    return true;
}

EntryKind Platform::KindOf(const fs::path& path) const
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return MeansAbsent(GetLastError()) ? EntryKind::Missing : EntryKind::Other;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return EntryKind::Link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EntryKind::Directory;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return EntryKind::Other;
    return EntryKind::File;
}

std::optional<std::string> Platform::ReadSmallFile(const fs::path& path, std::uintmax_t maxBytes) const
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
// Creates newFile for access; the name must be free, so nothing that was there
// is written through. A leftover of a killed run is removed and the creation
// tried once more.
OwnedHandle CreateNewFile(const fs::path& newFile, DWORD access)
{
    const auto create = [&] {
        return CreateFileW(newFile.c_str(), access, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    };
    HANDLE created = create();
    if (created == INVALID_HANDLE_VALUE && MeansTaken(GetLastError()) && DeleteFileW(newFile.c_str()))
        created = create();
    if (created == INVALID_HANDLE_VALUE)
        RaiseLastError("create", newFile);
    return OwnedHandle(created);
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

// Copies source into newFile, created for access, and returns it still open.
// The copy is a plain read and write loop rather than CopyFileExW, so that the
// new file's handle stays with the caller (to flush it, or rename it through it).
OwnedHandle CopyIntoNewFile(const fs::path& source, const fs::path& newFile, DWORD access)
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

    OwnedHandle output = CreateNewFile(newFile, access);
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

// The full path that the system makes of path; empty when it cannot.
std::wstring FullPath(const fs::path& path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) // too long for the first guess: length is the size it needs
    {
        full.assign(length, L'\0');
        length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return {};
    full.resize(length);
    return full;
}

// Gives the file open as file the name target (a full path), replacing what is
// there. False when the system refuses; GetLastError says why.
bool RenameOpenFile(const OwnedHandle& file, const std::wstring& target)
{
    // The name follows the structure; the buffer leaves room for its terminator.
    const std::size_t bytes = offsetof(FILE_RENAME_INFO, FileName) + (target.size() + 1) * sizeof(wchar_t);
    std::vector<std::uint64_t> buffer((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    auto* const rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.data(), rename->FileNameLength);
    return SetFileInformationByHandle(file.get(), FileRenameInfo, rename, static_cast<DWORD>(bytes)) != 0;
}

[[noreturn]] void RaiseRenameError(DWORD error, const fs::path& from, const fs::path& to)
{
    const std::error_code code(static_cast<int>(error), std::system_category());
    if (MeansInUse(error, to))
        throw FileInUseError("rename", from, to, code);
    throw fs::filesystem_error("rename", from, to, code);
}
} // namespace

void Platform::CopyToNewFile(const fs::path& source, const fs::path& newFile, bool flush) const
{
    const OwnedHandle output = CopyIntoNewFile(source, newFile, GENERIC_WRITE);
    if (flush)
        Flush(output, newFile);
}

void Platform::WriteNewFile(const fs::path& newFile, const std::string& bytes) const
{
    const OwnedHandle output = CreateNewFile(newFile, GENERIC_WRITE);
    WriteAll(output, bytes.data(), static_cast<DWORD>(bytes.size()), newFile);
    Flush(output, newFile);
}

void Platform::RenameOver(const fs::path& from, const fs::path& to, bool flush) const
{
    // Write-through: the call returns once the new name is on the disk.
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (flush ? MOVEFILE_WRITE_THROUGH : 0);
    if (!MoveFileExW(from.c_str(), to.c_str(), flags))
        RaiseRenameError(GetLastError(), from, to);
}

// Under Wine every open, close and rename is a round trip to its server, and
// a copy followed by MoveFileExW opens the new file twice (MoveFileExW asks
// what it renames first). Here the new file is opened once, for writing and
// renaming: two opens, two closes and the rename for each file copied.
void Platform::CopyToNewFileAndRename(const fs::path& source, const fs::path& newFile,
                                      const fs::path& destination) const
{
    const std::wstring target = FullPath(destination);
    if (target.empty())
        throw fs::filesystem_error("rename", newFile, destination,
                                   std::make_error_code(std::errc::filename_too_long));
    const OwnedHandle output = CopyIntoNewFile(source, newFile, GENERIC_WRITE | DELETE);
    if (!RenameOpenFile(output, target))
        RaiseRenameError(GetLastError(), newFile, destination);
}

} // namespace platform
