#include "WinePrefixChoice.h"

#include <system_error>

#include "GameLocations.h"
#include "PathText.h"
#include "SteamLibraries.h"
#include "platform/posix/SteamFolders.h"
#include "platform/posix/UserEnvironment.h"

namespace fs = std::filesystem;

namespace
{
bool IsDirectory(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}
} // namespace

fs::path ChooseWinePrefix(const platform::FileSystem& files, const std::optional<std::string>& winePrefix,
                          const fs::path& home)
{
    if (winePrefix && !winePrefix->empty())
        return PathFromUtf8(*winePrefix);
    const auto steamFolders = platform::posix::SteamFoldersInHome(home);
    // Steam makes the prefix in the library that holds the game; one left in
    // another library by a game since moved is not the one in use.
    for (const auto& game : FindSteamAppFolders(files, steamFolders, GameSteamAppId))
        if (const auto prefix = SteamProtonPrefix(game.library, GameSteamAppId); IsDirectory(prefix))
            return prefix;
    for (const auto& steam : steamFolders)
        if (const auto prefix = SteamProtonPrefix(steam, GameSteamAppId); IsDirectory(prefix))
            return prefix;
    return home / ".wine";
}

fs::path ChooseWinePrefixForThisProcess()
{
    // The native platform is made with this answer, on the first call of
    // CurrentPlatform(): there is no platform yet to read Steam's files
    // through, and asking for one would make it again. Reading files needs no
    // prefix, so the system's file operations alone (the ones every platform
    // shares) read them.
    const platform::FileSystem systemFiles;
    return ChooseWinePrefix(systemFiles, platform::posix::EnvironmentVariable("WINEPREFIX"),
                            platform::posix::HomeFolder());
}
