/*
 * Probes a fixed list of places below the home folder and keeps each real directory once, under
 * the first path that reached it.
 */
#include "platform/posix/SteamFolders.h"

#include <algorithm>
#include <system_error>

namespace engine::platform::posix
{
namespace fs = std::filesystem;

std::vector<fs::path> SteamFoldersInHome(const fs::path& home)
{
    const fs::path candidates[] = {
        home / ".steam" / "steam",
        home / ".local" / "share" / "Steam",
        home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam",
        home / "snap" / "steam" / "common" / ".local" / "share" / "Steam",
    };
    std::vector<fs::path> folders;
    for (const auto& candidate : candidates)
    {
        std::error_code error;
        // Links are followed, so a dangling one is skipped; with the error overload a path that
        // cannot be examined counts as absent instead of throwing.
        if (!fs::is_directory(candidate, error))
            continue;
        // The candidates differ as written, so only the directories themselves can be the same.
        const bool known = std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) {
            // A comparison that fails yields false, so the candidate is kept.
            std::error_code ignored;
            return fs::equivalent(folder, candidate, ignored);
        });
        if (!known)
            folders.push_back(candidate);
    }
    return folders;
}

} // namespace engine::platform::posix
