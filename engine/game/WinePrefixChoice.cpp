#include "game/WinePrefixChoice.h"

#include <algorithm>
#include <system_error>

#include "base/PathText.h"
#include "game/GameLocations.h"
#include "launchers/LauncherPrefixes.h"
#include "launchers/SteamLibraries.h"
#include "platform/WineHost.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
// A folder whose status cannot be read is none.
bool IsDirectory(const platform::FileSystem& files, const fs::path& path)
{
    try
    {
        return files.LeadsToFolder(path);
    }
    catch (const fs::filesystem_error&)
    {
        return false;
    }
}

// Whether the registry of the prefix at folder names a folder that holds the game.
bool RegistryNamesTheGame(const platform::FileSystem& files, const fs::path& folder)
{
    if (!IsDirectory(files, folder))
        return false;
    try
    {
        return RegisteredGameDirectory(*platform::CreateWinePrefixPlatform(folder)).has_value();
    }
    catch (const std::exception&)
    {
        return false; // a registry that cannot be read names nothing
    }
}

class GamePrefixes
{
public:
    explicit GamePrefixes(const platform::FileSystem& files) : m_files(files) {}

    void Add(const fs::path& folder)
    {
        const auto known = [&](const fs::path& found) { return m_files.IsSameFolder(found, folder); };
        if (std::none_of(m_found.begin(), m_found.end(), known))
            m_found.push_back(folder);
    }
    std::vector<fs::path> Found() && { return std::move(m_found); }

private:
    const platform::FileSystem& m_files;
    std::vector<fs::path> m_found;
};
} // namespace

WinePrefixSearch SearchWinePrefixes(const platform::FileSystem& files, const std::optional<std::string>& winePrefix,
                                    const fs::path& home)
{
    const std::optional<fs::path> given =
        winePrefix && !winePrefix->empty() ? std::optional(PathFromUtf8(*winePrefix)) : std::nullopt;
    const auto steamFolders = platform::SteamFoldersInHome(home);

    GamePrefixes found(files);
    if (given && RegistryNamesTheGame(files, *given))
        found.Add(*given);
    // Steam makes the prefix in the library that holds the game; one left in
    // another library by a game since moved is not the one in use.
    for (const auto& game : FindSteamAppFolders(files, steamFolders, GameSteamAppId))
        if (const auto prefix = SteamProtonPrefix(game.library, GameSteamAppId); IsDirectory(files, prefix))
            found.Add(prefix);
    // A Steam folder's prefix of the game counts where its registry names the game.
    for (const auto& steam : steamFolders)
        if (const auto prefix = SteamProtonPrefix(steam, GameSteamAppId); RegistryNamesTheGame(files, prefix))
            found.Add(prefix);
    for (const auto& launcher : LauncherPrefixes(files, home))
        if (RegistryNamesTheGame(files, launcher.folder))
            found.Add(launcher.folder);

    WinePrefixSearch search{std::move(found).Found(), {}};
    if (!search.gamePrefixes.empty())
        search.chosen = search.gamePrefixes.front();
    else if (given)
        search.chosen = *given;
    else
    {
        search.chosen = home / ".wine";
        for (const auto& steam : steamFolders)
            if (const auto prefix = SteamProtonPrefix(steam, GameSteamAppId); IsDirectory(files, prefix))
            {
                search.chosen = prefix;
                break;
            }
    }
    return search;
}

fs::path ChooseWinePrefix(const platform::FileSystem& files, const std::optional<std::string>& winePrefix,
                          const fs::path& home)
{
    return SearchWinePrefixes(files, winePrefix, home).chosen;
}

WinePrefixSearch SearchWinePrefixesForThisProcess()
{
    const platform::FileSystem systemFiles;
    return SearchWinePrefixes(systemFiles, platform::HostEnvironmentVariable("WINEPREFIX"),
                              platform::HostHomeFolder());
}

} // namespace engine
