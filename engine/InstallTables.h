#pragma once

#include <filesystem>

#include "FileOperations.h"

extern const std::filesystem::path ModDocumentsFolderName; // "KLEM"
extern const std::filesystem::path ModsFolderName;         // "Mods"
extern const std::filesystem::path OptionsFileName;        // "Options.ini"
extern const std::filesystem::path ModDllName;             // "d3d11.dll"
extern const std::filesystem::path ModSymbolsName;         // "d3d11.pdb", the DLL's debugging symbols
extern const std::filesystem::path ModFolderName;          // "KLEM Mod", the mod's folder in Mods
extern const std::filesystem::path ModSettingsName;        // "Settings.ini", in the mod's documents folder
// The product the mod's DLL names in its version resource, in any case.
extern const char* const ModProductName; // "KLEM"
// The record of what an installation displaced, kept in the game's executable
// directory beside the files it names.
extern const std::filesystem::path InstallRecordFileName; // "KLEM Install Record.txt"

// Payload rows copied into the game's executable directory.
extern const FileTable<2> GameBinFiles;
// Payload rows copied into the documents directory.
extern const FileTable<2> DocumentsFiles;
// The mod folder copied into the game's Mods directory.
extern const FileTable<1> ModFolderEntry;

// Where a folder of the mod is built before it is put in place whole
// (CopyPath): the documents folder itself, where the game reads no mod. One
// built in Mods would be read as a second copy of the mod while it is there.
inline std::filesystem::path FolderStagingIn(const std::filesystem::path& documentsDirectory)
{
    return documentsDirectory;
}
