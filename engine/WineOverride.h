#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "FileOperations.h"
#include "InstallRecord.h"

class InstallLogger;

// Wine loads its own d3d11.dll, not the file beside the game's executable,
// unless its load order for the game says otherwise. The installation sets
// that order for the game's executable alone, in the registry of the prefix
// the game runs in (value "d3d11" of the key
// HKEY_CURRENT_USER\Software\Wine\AppDefaults\TS4_x64.exe\DllOverrides),
// and the uninstallation gives back what was there. Windows itself has no
// such setting, and nothing is done there.

// The load order the installation sets: the file beside the executable, else
// Wine's own.
extern const char* const ModLoadOrder; // "native,builtin"

// Whether a load order as Wine reads it (in the registry or in
// WINEDLLOVERRIDES: "native,builtin", "n,b", "b", "" for disabled) tries a
// DLL's file before Wine's own.
bool PutsNativeFirst(std::string_view loadOrder);

// Sets the mod's load order unless the value there already puts the file
// first; another value is replaced, and said so. Nothing is written while
// Wine's server runs for the prefix (it would write its copy of the registry
// back over the change): that raises InstallError. A registry that cannot be
// read is a warning, as the files are installed all the same. earlier is the
// change an earlier installation recorded; it stands while the value is still
// the one it set. The change to record (none when nothing is changed) goes to
// record before the registry is written, so that a change is never made
// unrecorded; record is not called when nothing is to be written.
using RecordWineOverride = std::function<void(const std::optional<engine::WineOverrideChange>&)>;
void SetModLoadOrder(const std::optional<engine::WineOverrideChange>& earlier, const RecordWineOverride& record,
                     FileOpFlags simulate, InstallLogger* logger);

// Gives back what change recorded: the value there before, or no value (and
// no key, when the installation made it and nothing else is in it). A value
// changed since the installation is the user's and stays. False when the
// registry could not be read (said in a warning): the change is still to give back.
bool RestoreLoadOrder(const engine::WineOverrideChange& change, FileOpFlags simulate, InstallLogger* logger);

// The two steps with the install record in gameBin: the change is recorded
// before the registry is written, and forgotten once given back.
void SetModLoadOrderRecorded(const std::filesystem::path& gameBin, FileOpFlags simulate, InstallLogger* logger);
void RestoreLoadOrderRecorded(const std::filesystem::path& gameBin, FileOpFlags simulate, InstallLogger* logger);
