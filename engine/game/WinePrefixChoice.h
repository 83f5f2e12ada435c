#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace engine
{

// Which Wine or Proton prefix holds the game, off Windows, when no folder of
// the game's has been chosen: the platform there answers Windows' questions
// (registry, drives, documents folder) from it.

// The places looked into, in this order: winePrefix (when set and not empty),
// Steam's Proton prefixes of the libraries that hold the game, then of each
// Steam folder, the prefixes the launchers record (Heroic, Lutris, Bottles).
// A prefix holds the game where its registry names the game's folder and that
// folder has the game's executable; Steam's prefix of a library also where
// the library holds the game.
struct WinePrefixSearch
{
    std::vector<std::filesystem::path> gamePrefixes; // those holding the game, in that order, each once
    std::filesystem::path chosen; // the first of them; without one, winePrefix, else a Steam
                                  // folder's prefix of the game, else home/.wine
};

// Steam's and the launchers' files are read through files.
WinePrefixSearch SearchWinePrefixes(const platform::FileSystem& files, const std::optional<std::string>& winePrefix,
                                    const std::filesystem::path& home);

// The chosen prefix of that search.
std::filesystem::path ChooseWinePrefix(const platform::FileSystem& files, const std::optional<std::string>& winePrefix,
                                       const std::filesystem::path& home);

// The search for this process: its WINEPREFIX and home folder, with the
// files read by the system's own file operations.
WinePrefixSearch SearchWinePrefixesForThisProcess();

} // namespace engine
