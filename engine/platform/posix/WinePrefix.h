#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The Wine or Proton prefix the game runs in: a directory holding the Windows
// drives (dosdevices/), drive C: (drive_c/) and the registry files.
namespace engine::platform::posix
{

class WinePrefix
{
public:
    // userNames: the Windows user names to try for the user's own folders, best first.
    WinePrefix(std::filesystem::path root, std::vector<std::string> userNames);

    const std::filesystem::path& Folder() const { return m_root; }
    std::filesystem::path SystemRegistryFile() const { return m_root / "system.reg"; }
    std::filesystem::path UserRegistryFile() const { return m_root / "user.reg"; }

    // "X:\rest" (or "X:/rest") as a path below dosdevices/x:, normalised as
    // Windows normalises a full path first: the text ends at its first NUL,
    // separators of either kind and runs of them count as one, "." is dropped,
    // ".." removes the component before it but never climbs above the drive's
    // root, and a final separator is kept. Any other text (relative, "\rest",
    // UNC "\\server\share", a Unix path) is not a Windows path and names
    // nothing: the result is empty.
    std::filesystem::path HostPath(const std::filesystem::path& windowsPath) const;

    // The inverse: the Windows path under which a program in this prefix
    // reaches hostPath. A path written below dosdevices/x: or drive_c/ keeps
    // that drive; otherwise the drive link whose target holds the path's real
    // location (the longest such target) gives the letter; otherwise Z:, which
    // Wine maps to the root of the host's file system. "X:\rest", backslashes
    // only, a final separator kept; empty for an empty path.
    std::filesystem::path WindowsPath(const std::filesystem::path& hostPath) const;

    // Bit n set for each drive letter A+n that dosdevices/ holds and that leads
    // to something existing.
    std::uint32_t DriveMask() const;

    // The user's documents folder: the Personal shell folder from user.reg when
    // it exists, else the first existing users/<name>/Documents on drive C:.
    std::optional<std::filesystem::path> DocumentsFolder() const;

    // drive_c/windows/system32, when the prefix has it.
    std::optional<std::filesystem::path> SystemDirectory() const;

private:
    std::optional<std::filesystem::path> ShellFolderFromRegistry(const std::u16string& key) const;
    std::string ProfileUserName() const;

    std::filesystem::path m_root;
    std::vector<std::string> m_userNames;
};

} // namespace engine::platform::posix
