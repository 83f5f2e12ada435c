#pragma once

#include <filesystem>

#include "FileOperations.h"

class InstallLogger;

// Another program's d3d11.dll in the game's executable directory (a graphics
// tool of the player's) is kept when the mod's DLL takes its place, and given
// back when the mod is uninstalled; the install record beside it says what
// was kept.

// Before the payload's DLL is copied into gameBin: when the d3d11.dll there is
// another program's (its version resource names another product than the
// payload's DLL, or it has none where the payload's DLL has one, and its bytes
// differ), copies it to its backup name and moves its d3d11.pdb to that file's
// backup name, older backups being numbered as BackupFile numbers them, and
// records both with their SHA-256. An earlier release of the mod is left to be
// replaced. Reads every file it keeps before it changes anything; raises
// InstallError when one cannot be read.
void KeepAnotherProgramsDll(const std::filesystem::path& payloadDll, const std::filesystem::path& gameBin,
                            FileOpFlags flags, InstallLogger* logger);

// After the mod's files were removed from gameBin: moves every file the
// install record names back to its name, when the record is whole and every
// kept file is byte for byte what was kept; otherwise one warning says why and
// nothing is moved. A whole record is removed afterwards.
void GiveBackKeptFiles(const std::filesystem::path& gameBin, FileOpFlags flags, InstallLogger* logger);
