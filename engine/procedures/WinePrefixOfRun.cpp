/*
 * Settles which Wine prefix a run works in and keeps a platform made for it. FollowGame looks for
 * the prefix around the game folder, or off Windows searches for one, and hands a changed choice
 * to Use, which replaces platform, folder and notes together. WinePrefixHolding does the path
 * lookup, and PreRunSteps uses it too to compare the two directories.
 */
#include "procedures/WinePrefixOfRun.h"

#include <algorithm>
#include <system_error>

#include "base/PathText.h"
#include "game/GameLocations.h"
#include "launchers/SteamLibraries.h"
#ifndef _WIN32
#include "game/WinePrefixChoice.h"
#include "platform/WineHost.h"
#endif

namespace engine
{

namespace fs = std::filesystem;

namespace
{
// A question about the disk that fails counts as no.
bool Exists(const platform::FileSystem& system, const fs::path& path)
{
    try
    {
        return system.Exists(path);
    }
    catch (const fs::filesystem_error&)
    {
        return false;
    }
}

// Both entries are required: a folder with drive_c but no system.reg does not count.
bool IsWinePrefix(const platform::FileSystem& system, const fs::path& folder)
{
    return Exists(system, folder / "drive_c") && Exists(system, folder / "system.reg");
}

std::optional<fs::path> WinePrefixVariable()
{
#ifdef _WIN32
    return std::nullopt;
#else
    const auto value = platform::HostEnvironmentVariable("WINEPREFIX");
    // An empty WINEPREFIX is treated like an unset one, so no note compares against it.
    if (!value || value->empty())
        return std::nullopt;
    return PathFromUtf8(*value);
#endif
}
} // namespace

bool WinePrefixOfRun::FollowGame(const std::optional<fs::path>& gameDirectory)
{
    std::optional<fs::path> folder = gameDirectory ? WinePrefixHolding(m_start, *gameDirectory) : std::nullopt;
    if (!folder && m_folder && gameDirectory)
        return false; // a folder in no prefix: the one settled on stays
    if (!folder)
    {
#ifdef _WIN32
        return false;
#else
        WinePrefixSearch search = SearchWinePrefixesForThisProcess();
        folder = search.chosen;
        // The list is rebuilt only by a search; following a game folder into its own prefix leaves
        // it as it was.
        m_otherGamePrefixes.clear();
        for (const auto& found : search.gamePrefixes)
            if (!m_start.IsSameFolder(found, *folder))
                m_otherGamePrefixes.push_back(found);
#endif
    }
    // The same folder under another spelling counts as no change, so platform and notes stay.
    if (m_folder && m_start.IsSameFolder(*m_folder, *folder))
        return false;
    Use(*folder);
    return true;
}

void WinePrefixOfRun::Use(const fs::path& folder)
{
    auto platform = m_start.ForWinePrefix(folder);
    if (!platform)
        return; // this platform reads no prefix
    // Set only once a platform exists, so m_folder always names the prefix that m_prefixPlatform
    // was made for.
    m_prefixPlatform = std::move(platform);
    m_folder = folder;

    m_notes.clear();
    if (const auto variable = WinePrefixVariable(); variable && !m_start.IsSameFolder(*variable, folder))
        m_notes.push_back("Using the Wine prefix " + Quote(folder) + ", which holds the game, instead of " +
                          Quote(*variable) + " that WINEPREFIX names.");
    // Filtered again here because the list may come from an earlier search, and the folder now
    // used may be one of its entries.
    for (const auto& other : m_otherGamePrefixes)
        if (!m_start.IsSameFolder(other, folder))
            m_notes.push_back("The Sims 4 is also installed in the Wine prefix " + Quote(other) + '.');
}

std::optional<fs::path> WinePrefixHolding(const platform::FileSystem& system, const fs::path& folder)
{
    // With the error code, a path that cannot be made absolute means no prefix instead of an
    // exception.
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    if (error)
        return std::nullopt;
    // The path as it is written: a folder reached through dosdevices/c: is
    // still below its prefix, where the link's target would leave it.
    const fs::path start = absolute.filename().empty() ? absolute.parent_path() : absolute;
    // Walks upwards, nearest prefix first: /p/drive_c/Games/X tries itself, /p/drive_c/Games,
    // /p/drive_c, then /p. A root is its own parent, which ends the loop.
    for (fs::path candidate = start;; candidate = candidate.parent_path())
    {
        if (IsWinePrefix(system, candidate))
            return candidate;
        if (candidate == candidate.parent_path())
            break;
    }
    // For a game in a Steam library the prefix lies elsewhere: /lib/steamapps/common/Game gives
    // the library /lib, from which SteamProtonPrefix names the folder to test. A trailing slash
    // left on start would make this the game folder itself, and the match would fail.
    const fs::path common = start.parent_path();
    if (common.filename() == "common" && common.parent_path().filename() == "steamapps")
        if (const auto prefix = SteamProtonPrefix(common.parent_path().parent_path(), GameSteamAppId);
            IsWinePrefix(system, prefix))
            return prefix;
    return std::nullopt;
}

} // namespace engine
