#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <type_traits>

namespace engine::platform
{
struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// A handle of the kernel's (a file, a process, a snapshot), closed when it
// goes out of scope.
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// Every other program may go on reading, writing, renaming and removing
// what a handle is open on.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What path leads to, open for access (0: its attributes alone): a link is
// followed, and a folder is opened as a file is (FILE_FLAG_BACKUP_SEMANTICS).
// Empty when it cannot be opened, with GetLastError() saying why.
inline OwnedHandle OpenLeadingTo(const std::filesystem::path& path, DWORD access)
{
    const HANDLE opened =
        CreateFileW(path.c_str(), access, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return OwnedHandle(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
}

// A file as Windows tells files apart: its volume and its index there.
struct FileIdentity
{
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const FileIdentity& other) const
    {
        return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
    }
};

// The identity of the file open as file; empty when the system does not tell it.
inline std::optional<FileIdentity> IdentityOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!GetFileInformationByHandle(file, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}
} // namespace engine::platform
