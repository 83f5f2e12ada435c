#include "platform/posix/WinePrefix.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "base/Utf16Text.h"
#include "platform/posix/WineRegistry.h"

namespace engine::platform::posix
{
namespace
{
namespace fs = std::filesystem;

bool IsWindowsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// "X:\" or "X:/" and whatever follows: a full path on drive X. "C:rest" is
// relative to a current folder on C:, which this program does not have.
bool IsFullDrivePath(const std::string& text)
{
    return text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == ':' && IsWindowsSeparator(text[2]);
}

std::vector<std::string_view> SplitAtSeparators(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;)
    {
        const auto end = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                                      IsWindowsSeparator) - text.begin();
        parts.push_back(text.substr(start, static_cast<std::size_t>(end) - start));
        if (static_cast<std::size_t>(end) == text.size())
            return parts;
        start = static_cast<std::size_t>(end) + 1;
    }
}

// The entries of dosdevices/ that are drives: "c:", not "c::" (the raw device
// behind it) or "com1".
std::vector<fs::path> DriveLinks(const fs::path& prefixRoot)
{
    std::vector<fs::path> links;
    std::error_code error;
    for (fs::directory_iterator it(prefixRoot / "dosdevices", error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().native();
        if (name.size() == 2 && IsAsciiLetter(name[0]) && name[1] == ':')
            links.push_back(it->path());
    }
    std::sort(links.begin(), links.end());
    return links;
}

fs::path AbsoluteNormal(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

struct DriveRoot
{
    char letter; // upper case
    fs::path root;
};

// Where each drive begins as written below the prefix: dosdevices/x:, and
// drive_c/ for C:.
std::vector<DriveRoot> WrittenDriveRoots(const fs::path& prefixRoot)
{
    const fs::path root = AbsoluteNormal(prefixRoot);
    std::vector<DriveRoot> roots{{'C', root / "drive_c"}};
    for (const auto& link : DriveLinks(root))
        roots.push_back({ToUpperAscii(link.filename().native()[0]), link});
    return roots;
}

// The same with every link resolved; drives that lead nowhere are left out.
std::vector<DriveRoot> ResolvedDriveRoots(const fs::path& prefixRoot)
{
    std::vector<DriveRoot> roots;
    for (const auto& written : WrittenDriveRoots(prefixRoot))
    {
        std::error_code error;
        auto target = fs::canonical(written.root, error);
        if (!error)
            roots.push_back({written.letter, std::move(target)});
    }
    return roots;
}

// The components of path after those of base, when path lies at or below base
// (both absolute and lexically normal); a final empty component is left out.
std::optional<std::vector<fs::path>> ComponentsBelow(const fs::path& path, const fs::path& base)
{
    auto pathPart = path.begin();
    for (auto basePart = base.begin(); basePart != base.end(); ++basePart)
    {
        if (basePart->empty())
            continue;
        if (pathPart == path.end() || *pathPart != *basePart)
            return std::nullopt;
        ++pathPart;
    }
    std::vector<fs::path> rest;
    for (; pathPart != path.end(); ++pathPart)
        if (!pathPart->empty())
            rest.push_back(*pathPart);
    return rest;
}

// The Windows path of path on the drive whose root holds it with the fewest
// components left over (the longest root); the first such drive on a tie.
std::optional<fs::path> WindowsPathBelow(const std::vector<DriveRoot>& roots, const fs::path& path,
                                         bool endsWithSeparator)
{
    std::optional<std::pair<char, std::vector<fs::path>>> best;
    for (const auto& drive : roots)
        if (auto rest = ComponentsBelow(path, drive.root); rest && (!best || rest->size() < best->second.size()))
            best.emplace(drive.letter, std::move(*rest));
    if (!best)
        return std::nullopt;
    std::string text{best->first, ':', '\\'};
    for (std::size_t i = 0; i < best->second.size(); ++i)
        text += (i == 0 ? "" : "\\") + best->second[i].native();
    if (endsWithSeparator && !best->second.empty())
        text += '\\';
    return fs::path(text);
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

WinePrefix::WinePrefix(fs::path root, std::vector<std::string> userNames)
    : m_root(std::move(root)), m_userNames(std::move(userNames))
{
}

fs::path WinePrefix::HostPath(const fs::path& windowsPath) const
{
    // Windows reads a path up to its first NUL, and so does every call here.
    const std::string text = windowsPath.native().substr(0, windowsPath.native().find('\0'));
    if (!IsFullDrivePath(text))
        return {};
    std::vector<std::string> components;
    for (const auto& component : SplitAtSeparators(std::string_view(text).substr(3)))
    {
        if (component == "..")
        {
            if (!components.empty())
                components.pop_back();
        }
        else if (!component.empty() && component != ".")
            components.emplace_back(component);
    }
    const bool endsWithSeparator = IsWindowsSeparator(text.back());
    // Built as text so that a final separator survives.
    std::string host = (m_root / "dosdevices" / std::string{ToLowerAscii(text[0]), ':'}).native() + "/";
    for (std::size_t i = 0; i < components.size(); ++i)
        host += (i == 0 ? "" : "/") + components[i];
    if (endsWithSeparator && !components.empty())
        host += '/';
    return fs::path(host);
}

fs::path WinePrefix::WindowsPath(const fs::path& hostPath) const
{
    if (hostPath.empty())
        return {};
    const bool endsWithSeparator = hostPath.native().back() == '/';
    const fs::path written = AbsoluteNormal(hostPath);
    if (const auto windowsPath = WindowsPathBelow(WrittenDriveRoots(m_root), written, endsWithSeparator))
        return *windowsPath;

    std::error_code error;
    fs::path resolved = fs::weakly_canonical(written, error);
    if (error)
        resolved = written;
    if (const auto windowsPath = WindowsPathBelow(ResolvedDriveRoots(m_root), resolved, endsWithSeparator))
        return *windowsPath;
    return WindowsPathBelow({{'Z', "/"}}, resolved, endsWithSeparator).value_or(fs::path());
}

std::uint32_t WinePrefix::DriveMask() const
{
    std::uint32_t mask = 0;
    for (const auto& link : DriveLinks(m_root))
    {
        // A link whose target is gone (a medium that was removed) is no drive.
        std::error_code ignored;
        if (fs::exists(link, ignored))
            mask |= 1u << (ToLowerAscii(link.filename().native()[0]) - 'a');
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
    if (folder.empty() || !IsDirectory(folder))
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

} // namespace engine::platform::posix
