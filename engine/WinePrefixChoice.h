#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Platform.h"

// Which Wine or Proton prefix the game runs in, off Windows: the platform there
// answers Windows' questions (registry, drives, documents folder) from it.

// winePrefix when set and not empty; else the game's Proton prefix, looked for
// first in the Steam libraries that hold the game (another disk, a Steam Deck's
// SD card), then in each of the Steam folders below home; else home/.wine.
// Steam's files are read through files.
std::filesystem::path ChooseWinePrefix(const platform::FileSystem& files, const std::optional<std::string>& winePrefix,
                                       const std::filesystem::path& home);

// The prefix for this process: its WINEPREFIX and home folder, with Steam's
// files read by the system's own file operations.
std::filesystem::path ChooseWinePrefixForThisProcess();
