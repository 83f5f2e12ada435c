#include "game/GameLocations.h"

#include <algorithm>
#include <stdexcept>

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "base/Utf16Text.h"
#include "game/InstallTables.h"
#include "launchers/SteamLibraries.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
// The locations below are written the Windows way; elsewhere they take the
// platform's own separator.
std::string NativeSeparators(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', static_cast<char>(fs::path::preferred_separator));
    return text;
}

// Registry queries read the value into a zero-filled buffer of this many bytes.
constexpr std::size_t RegistryValueBufferBytes = 260;

// A registry string's text as it lies in the zero-filled query buffer: up to
// the first NUL, or to the end of the data when it holds none. An odd last byte
// pairs with the zero byte after it in the buffer and is kept.
std::u16string RegistryBufferText(const std::vector<std::uint8_t>& data)
{
    const auto length = static_cast<std::ptrdiff_t>(std::min(data.size(), RegistryValueBufferBytes));
    std::vector<std::uint8_t> buffer(data.begin(), data.begin() + length);
    if (buffer.size() % 2 != 0)
        buffer.push_back(0);
    return Utf16TextUpToNul(buffer);
}

// The text as a path, or nothing when the platform cannot convert it (off
// Windows a lone UTF-16 surrogate has no UTF-8 form; on Windows the standard
// library converts through UTF-8 as well). Such a value names no folder.
std::optional<fs::path> PathFromRegistryText(const std::u16string& text)
{
    try
    {
        return fs::path(text);
    }
    catch (const fs::filesystem_error&)
    {
        return std::nullopt;
    }
}

// A drive that is present but not ready cannot be read; it holds no game.
bool IsReadableGameDirectory(const platform::FileSystem& system, const fs::path& directory)
{
    try
    {
        return IsValidGameDirectory(system, directory);
    }
    catch (const fs::filesystem_error&)
    {
        return false;
    }
}

// The game's registry value in view as a path on this machine: empty text is an
// empty path, as it was stored; text that names no folder here is not found.
std::optional<fs::path> RegistryValueDirectory(const platform::Platform& system, platform::RegistryView view)
{
    const auto data = system.QueryMachineRegistryValue(std::wstring(GameRegistryKey),
                                                       std::wstring(GameRegistryValueName), RegistryValueBufferBytes,
                                                       view);
    if (!data)
        return std::nullopt;
    const auto stored = PathFromRegistryText(RegistryBufferText(*data));
    if (!stored || stored->empty())
        return stored;
    fs::path directory = system.HostPath(*stored);
    if (directory.empty())
        return std::nullopt; // a text that names no drive names no folder here
    return directory;
}

// A candidate that has to prove itself: a relative path (an empty one among
// them) would be looked up in the working directory, which is the payload's.
std::optional<fs::path> IfItHoldsTheGame(const platform::FileSystem& system, std::optional<fs::path> directory)
{
    if (directory && directory->is_absolute() && IsReadableGameDirectory(system, *directory))
        return directory;
    return std::nullopt;
}

std::wstring LanguagePart(const std::wstring& localeName)
{
    return localeName.substr(0, localeName.find(L'-'));
}

} // namespace

std::optional<fs::path> FindGameDirectory(const platform::Platform& system)
{
    if (auto fromRegistry = FindGameDirectoryInRegistry(system))
        return fromRegistry;
    if (auto from32BitView = FindGameDirectoryIn32BitRegistryView(system))
        return from32BitView;
    if (auto fromSteam = FindGameDirectoryInSteamLibraries(system))
        return fromSteam;
    return FindGameDirectoryOnDrives(system);
}

std::optional<fs::path> FindGameDirectoryInRegistry(const platform::Platform& system)
{
    return RegistryValueDirectory(system, platform::RegistryView::Native);
}

std::optional<fs::path> FindGameDirectoryIn32BitRegistryView(const platform::Platform& system)
{
    return IfItHoldsTheGame(system, RegistryValueDirectory(system, platform::RegistryView::Wow32));
}

std::optional<fs::path> RegisteredGameDirectory(const platform::Platform& system)
{
    for (const auto view : {platform::RegistryView::Native, platform::RegistryView::Wow32})
        if (auto directory = IfItHoldsTheGame(system, RegistryValueDirectory(system, view)))
            return directory;
    return std::nullopt;
}

std::optional<fs::path> FindGameDirectoryInSteamLibraries(const platform::Platform& system)
{
    for (const auto& found : FindSteamAppFolders(system, system.SteamFolders(), GameSteamAppId))
        if (auto directory = IfItHoldsTheGame(system, found.folder))
            return directory;
    return std::nullopt;
}

std::optional<fs::path> FindGameDirectoryOnDrives(const platform::Platform& system)
{
    const std::uint32_t drives = system.LogicalDriveMask();
    for (int drive = 2; drive < 32; ++drive) // A: and B: are floppy drives
    {
        if ((drives & (1u << drive)) == 0)
            continue;
        const std::string root = std::string(1, static_cast<char>('A' + drive)) + ":\\";
        for (const auto& candidate : GameDirectoryCandidates)
        {
            const fs::path directory = system.HostPath(PathFromUtf8(root + NativeSeparators(std::string(candidate))));
            if (IsReadableGameDirectory(system, directory))
                return directory;
        }
    }
    return std::nullopt;
}

bool IsValidGameDirectory(const platform::FileSystem& system, const fs::path& directory)
{
    return system.Exists(directory / GameBinSubdirectory / GameExecutableName);
}

bool IsValidDocumentsDirectory(const platform::FileSystem& system, const fs::path& directory)
{
    return system.Exists(directory / ModsFolderName) && system.Exists(directory / OptionsFileName);
}

fs::path GetSystemDirectoryPath(const platform::Platform& system)
{
    const auto directory = system.SystemDirectory();
    if (!directory)
        throw InstallError("Unable to get the system DLL directory");
    return *directory;
}

std::optional<ElevatedUsers> ElevatedForAnotherUser(const platform::Platform& system)
{
    const auto process = system.ProcessUser();
    const auto desktop = system.DesktopUser();
    if (!process || !desktop || process->sid == desktop->sid)
        return std::nullopt;
    return ElevatedUsers{process->name, desktop->name};
}

// The game's documents are the player's: when an administrator's account
// runs the installer on the player's desktop, the player's documents folder
// is asked for; where the system cannot name it, the process's own is taken.
fs::path GetUserDocumentsDirectory(const platform::Platform& system)
{
    std::optional<fs::path> folder;
    if (ElevatedForAnotherUser(system))
        folder = system.DesktopUserDocumentsFolder();
    if (!folder)
        folder = system.DocumentsFolder();
    if (!folder)
        throw InstallError("Unable to determine current user's documents directory");
    return *folder;
}

std::vector<std::string> GameFolderNamesForLocale(const std::wstring& localeName)
{
    const auto matches = [&](const LocalizedGameFolder& row) {
        return localeName == row.languageName || localeName == row.languageCode ||
               LanguagePart(localeName) == row.languageCode;
    };
    // The system's language first; then every other name the game gives the
    // folder, as many play it in another language than their system's.
    std::vector<std::string> names;
    const auto add = [&](const LocalizedGameFolder& row) {
        for (const std::string_view name : {row.gameSpelling, row.folderName})
            if (!name.empty())
                names.emplace_back(name);
    };
    const auto row = std::find_if(LocalizedGameFolders.begin(), LocalizedGameFolders.end(), matches);
    if (row != LocalizedGameFolders.end())
        add(*row);
    else
        names.emplace_back(DefaultGameFolderName);
    for (auto other = LocalizedGameFolders.begin(); other != LocalizedGameFolders.end(); ++other)
        if (other != row)
            add(*other);
    if (row != LocalizedGameFolders.end())
        names.emplace_back(DefaultGameFolderName);
    return names;
}

std::vector<fs::path> ValidDocumentsDirectories(const platform::Platform& system)
{
    const auto localeName = system.SystemDefaultLocaleName();
    if (!localeName)
        throw std::runtime_error("Unable to get system locale?!");
    const fs::path publisherFolder = GetUserDocumentsDirectory(system) / PublisherFolderName;
    std::vector<fs::path> valid;
    for (const auto& folderName : GameFolderNamesForLocale(*localeName))
    {
        fs::path candidate = publisherFolder / PathFromUtf8(folderName);
        if (IsValidDocumentsDirectory(system, candidate))
            valid.push_back(std::move(candidate));
    }
    return valid;
}

std::optional<fs::path> FindDocumentsDirectory(const platform::Platform& system)
{
    auto valid = ValidDocumentsDirectories(system);
    if (valid.empty())
        return std::nullopt;
    return std::move(valid.front());
}

} // namespace engine
