#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Checks, before anything is copied, that the payload below directory holds
// every entry the install tables copy (optional ones may be absent), the mod's
// settings file in its documents folder and at least one file in its folder
// for Mods (an extraction that failed part-way leaves them out), and that
// nothing in it is a link, a device, a socket or a pipe: copying such an entry
// would copy whatever it leads to. Raises InstallError naming the entry.
// Returns the files of the mod's documents folder, as the record lists them
// (relative to the folder holding it, "/" between names).
std::vector<std::string> CheckPayload(const std::filesystem::path& directory);
