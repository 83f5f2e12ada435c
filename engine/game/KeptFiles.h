#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/FileOperations.h"
#include "platform/Platform.h"

namespace engine
{

class InstallLogger;

class InstallRecordFile;
struct InstallRecord;
struct KeptFile;

// What the player had at the mod's file names in the game's executable
// directory (a graphics tool's d3d11.dll, a link to one, its d3d11.pdb) is kept
// when the mod's files take its place, and given back when the mod is
// uninstalled; the install record says what was kept and what the mod put
// there instead.

// Before the payload's DLL and symbols are copied into gameBin. The d3d11.dll
// there is the mod's own when its bytes are what the record says an earlier
// installation placed there, when its version resource names the payload
// DLL's product, or when it is byte for byte the payload's; a file the
// record says was kept already is left to be replaced; anything else is the
// player's. The player's DLL is copied to a free backup name (the game's folder
// never lacks a d3d11.dll), a link is renamed as itself, and the d3d11.pdb
// beside either, or alone, is moved; each is recorded, with the SHA-256 of
// what the installation is about to place there, before the payload's file
// is copied over it. A record that names a kept file for the same name keeps
// that first one. Reads every file it keeps before it changes anything;
// raises InstallError when one cannot be read.
void KeepPlayersFiles(const platform::FileSystem& system, const std::filesystem::path& payloadDirectory,
                      const std::filesystem::path& gameBin, InstallRecordFile& record, FileOpFlags flags,
                      InstallLogger* logger);

// Whether the uninstallation leaves the entry at name in gameBin, which the
// record keeps a file of the player's for, as an uninstallation that stopped
// half-way left it: gone (the mod's file removed), or the player's kept file
// given back already (the file it was kept as is gone, and the entry is what
// was kept).
bool LeftForGivingBack(const platform::FileSystem& system, const std::filesystem::path& gameBin,
                       const InstallRecordFile& record, const std::string& name);

// After the mod's files were removed from gameBin: moves every file the
// record names back to its name, when the record is whole and every kept file
// is what was kept (the same bytes; a link still naming what it named);
// otherwise one warning says why and nothing is moved. A file given back
// already by an uninstallation that stopped is left as it is. The record still
// names the kept files: the uninstallation forgets them as its last step, so
// that until then a run after a stopped one knows the player's files at their
// names for the player's.
void GiveBackKeptFiles(const platform::FileSystem& system, const std::filesystem::path& gameBin,
                       InstallRecordFile& record, FileOpFlags flags, InstallLogger* logger);

// For the uninstallation: whose the file at path in gameBin (the mod's DLL or
// symbols name) is. It is the mod's when the record says an installation
// placed those bytes there, when its version resource names the mod's
// product, when it is byte for byte payload (the working folder's file of
// that name, which may be missing), or, for the symbols, when the DLL beside
// them is the mod's. nullopt then; otherwise the owner the warning names:
// the product and version, or "another program".
std::optional<std::string> OtherOwnerOf(const platform::FileSystem& system, const std::filesystem::path& path,
                                        const std::filesystem::path& payload, const InstallRecord& record,
                                        bool besideModsDll);

// For an installation being put back: each file it kept goes back to its
// name. Where the name holds what was kept again (its old version was put
// back), the file kept is the copy and is removed; otherwise the file kept
// goes back over what the installation placed there.
void GiveBackKeptByRun(const platform::FileSystem& system, const std::filesystem::path& gameBin,
                       const std::vector<KeptFile>& keptByRun, InstallLogger* logger);

} // namespace engine
