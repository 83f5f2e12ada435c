#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace engine
{

// Checks, before anything is copied, that the payload below directory holds
// every entry the install tables copy (optional ones may be absent), the mod's
// settings file in its documents folder and at least one file in its folder
// for Mods (an extraction that failed part-way leaves them out), and that
// nothing in it is a link, a device, a socket or a pipe: copying such an entry
// would copy whatever it leads to. Raises InstallError naming the entry.
// Returns what the installation will copy.
struct PayloadFiles
{
    // The files of the mod's documents folder, as the record lists them
    // (relative to the folder holding it, "/" between names).
    std::vector<std::string> documentFiles;
    // How many files go beside the game's executable, and into Mods.
    std::size_t gameBinFileCount = 0;
    std::size_t modFolderFileCount = 0;
};
PayloadFiles CheckPayload(const platform::FileSystem& system, const std::filesystem::path& directory);

// The folder the installer was started in, where the payload is looked for.
std::filesystem::path PayloadDirectory();

// Whether directory holds the payload's entries at all (the mod's DLL, its
// documents folder and its folder for Mods), before any question is asked:
// a player who started the installer from anywhere else is told so, rather
// than that the DLL does not load. What the entries hold is CheckPayload's.
bool HoldsPayload(const platform::FileSystem& system, const std::filesystem::path& directory);

} // namespace engine
