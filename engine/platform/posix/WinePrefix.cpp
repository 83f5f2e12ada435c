#include "platform/posix/WinePrefix.h"

#include <algorithm>
#include <system_error>

#include "PathText.h"
#include "platform/posix/WineRegistry.h"

namespace platform::posix
{
namespace
{
namespace fs = std::filesystem;

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDirectory(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

// Replaces every %USERPROFILE%, in any case, by profile.
std::string ExpandUserProfile(const std::string& text, const std::string& profile)
{
    constexpr std::string_view variable = "%userprofile%";
    std::string lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ToLowerAscii);
    std::string expanded;
    std::size_t position = 0;
    for (auto at = lowered.find(variable); at != std::string::npos; at = lowered.find(variable, position))
    {
        expanded += text.substr(position, at - position) + profile;
        position = at + variable.size();
    }
    return expanded + text.substr(position);
}

constexpr char16_t ShellFoldersKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char16_t UserShellFoldersKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
} // namespace

fs::path SelectWinePrefix(const std::optional<std::string>& winePrefix, const fs::path& home)
{
    if (winePrefix && !winePrefix->empty())
        return PathFromUtf8(*winePrefix);
    const fs::path steamPrefix = fs::path("steamapps") / "compatdata" / GameSteamAppId / "pfx";
    for (const auto& steam : {home / ".steam" / "steam", home / ".local" / "share" / "Steam"})
        if (IsDirectory(steam / steamPrefix))
            return steam / steamPrefix;
    return home / ".wine";
}

WinePrefix::WinePrefix(fs::path root, std::vector<std::string> userNames)
    : m_root(std::move(root)), m_userNames(std::move(userNames))
{
}

fs::path WinePrefix::HostPath(const fs::path& windowsPath) const
{
    const std::string& text = windowsPath.native();
    const bool driveForm = text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == ':' &&
                           (text[2] == '\\' || text[2] == '/');
    if (!driveForm)
        return windowsPath;
    std::string rest = text.substr(3);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    const std::string drive{ToLowerAscii(text[0]), ':'};
    // Appended as text so that a trailing separator survives.
    return fs::path((m_root / "dosdevices" / drive).native() + "/" + rest);
}

std::uint32_t WinePrefix::DriveMask() const
{
    std::uint32_t mask = 0;
    std::error_code error;
    for (fs::directory_iterator it(m_root / "dosdevices", error), end; !error && it != end; it.increment(error))
    {
        // "c:" is a drive; "c::" is the raw device behind it and is not. A link
        // whose target is gone (a medium that was removed) is no drive either.
        const std::string name = it->path().filename().native();
        std::error_code ignored;
        if (name.size() == 2 && IsAsciiLetter(name[0]) && name[1] == ':' && fs::exists(it->path(), ignored))
            mask |= 1u << (ToLowerAscii(name[0]) - 'a');
    }
    return mask;
}

std::optional<fs::path> WinePrefix::DocumentsFolder() const
{
    for (const auto* key : {ShellFoldersKey, UserShellFoldersKey})
        if (auto folder = ShellFolderFromRegistry(key))
            return folder;
    for (const auto& user : m_userNames)
    {
        const auto documents = m_root / "drive_c" / "users" / user / "Documents";
        if (IsDirectory(documents))
            return documents;
    }
    return std::nullopt;
}

std::optional<fs::path> WinePrefix::SystemDirectory() const
{
    const auto system32 = m_root / "drive_c" / "windows" / "system32";
    if (!IsDirectory(system32))
        return std::nullopt;
    return system32;
}

std::optional<fs::path> WinePrefix::ShellFolderFromRegistry(const std::u16string& key) const
{
    const auto value = ReadRegistryValue(UserRegistryFile(), key, u"Personal");
    if (!value)
        return std::nullopt;
    const auto windowsPath = ExpandUserProfile(Utf16ToUtf8(RegistryValueText(*value)), "C:\\users\\" + ProfileUserName());
    const auto folder = HostPath(PathFromUtf8(windowsPath));
    // Only a drive path counts; a folder the prefix has lost is no answer either.
    if (folder.native() == windowsPath || !IsDirectory(folder))
        return std::nullopt;
    return folder;
}

// The user whose profile %USERPROFILE% names: the first with a folder under drive_c/users.
std::string WinePrefix::ProfileUserName() const
{
    for (const auto& user : m_userNames)
        if (IsDirectory(m_root / "drive_c" / "users" / user))
            return user;
    return m_userNames.empty() ? std::string("steamuser") : m_userNames.front();
}

} // namespace platform::posix
