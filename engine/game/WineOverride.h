#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "files/FileOperations.h"
#include "game/InstallRecord.h"
#include "platform/Platform.h"

namespace engine
{

class InstallLogger;

class InstallRecordFile;

// Wine loads its own d3d11.dll, not the file beside the game's executable,
// unless its load order for the game says otherwise. Wine looks the order up
// by name, first "*d3d11" and then "d3d11", each first in the game's key
// HKEY_CURRENT_USER\Software\Wine\AppDefaults\TS4_x64.exe\DllOverrides and then
// in the global HKEY_CURRENT_USER\Software\Wine\DllOverrides, and takes the
// first value it finds (WINEDLLOVERRIDES comes before both; the installer
// cannot reach it, and LaunchOptions warns about Steam's). The installation
// sets the game's "d3d11", or, where a "*d3d11" is set in either key, the
// game's "*d3d11", which Wine reads before any other value; the
// uninstallation gives back what was there. Windows itself has no such
// setting, and nothing is done there.

// The load order the installation sets: the file beside the executable, else
// Wine's own.
inline constexpr const char* ModLoadOrder = "native,builtin";

// Whether a load order as Wine reads it (in the registry or in
// WINEDLLOVERRIDES: "native,builtin", "n,b", "b", "" for disabled) tries a
// DLL's file before Wine's own.
bool PutsNativeFirst(std::string_view loadOrder);

// Sets the mod's load order unless the game's value that Wine reads first
// already puts the file first; another value is replaced, and said so.
// Nothing is written while Wine's server runs for the prefix (it would write
// its copy of the registry back over the change): that raises InstallError.
// A registry that cannot be read, or a value that is not text, is logged as an
// error, as the mod will not load, but the files are installed all the same.
// earlier are the changes an earlier installation recorded. The change goes
// to record before the registry is written, so that a change is never made
// unrecorded; record is not called when nothing is to be written.
using RecordWineOverride = std::function<void(const WineOverrideChange&)>;
void SetModLoadOrder(const platform::Platform& system, const std::vector<WineOverrideChange>& earlier,
                     const RecordWineOverride& record, FileOpFlags simulate, InstallLogger* logger);

// Gives back what change recorded: the value there before, or no value (and
// no key, when the installation made it and nothing else is in it). A value
// that is already what was there before needs nothing; one changed since the
// installation is the user's and stays. False when the registry could not be
// read (said in a warning): the change is still to give back.
bool RestoreLoadOrder(const platform::Platform& system, const WineOverrideChange& change, FileOpFlags simulate,
                      InstallLogger* logger);

// The two steps with the procedure's install record: a change is recorded
// before the registry is written, and forgotten once given back. A record
// that cannot be trusted gives nothing back; a load order of the mod's left
// in the registry then is said in a warning.
void SetModLoadOrderRecorded(const platform::Platform& system, InstallRecordFile& record, FileOpFlags simulate,
                             InstallLogger* logger);
void RestoreLoadOrderRecorded(const platform::Platform& system, InstallRecordFile& record, FileOpFlags simulate,
                              InstallLogger* logger);

} // namespace engine
