#pragma once

#include <filesystem>
#include <string_view>

#include "files/FileOperations.h"

namespace engine
{

inline constexpr std::string_view ModDocumentsFolderName = "KLEM";
inline constexpr std::string_view ModsFolderName = "Mods";
inline constexpr std::string_view OptionsFileName = "Options.ini";
inline constexpr std::string_view ModDllName = "d3d11.dll";
inline constexpr std::string_view ModSymbolsName = "d3d11.pdb";   // the DLL's debugging symbols
inline constexpr std::string_view ModFolderName = "KLEM Mod";     // the mod's folder in Mods
inline constexpr std::string_view ModSettingsName = "Settings.ini"; // in the mod's documents folder
// The product the mod's DLL names in its version resource, in any case.
inline constexpr std::string_view ModProductName = "KLEM";
// The record of what an installation displaced, kept in the game's executable
// directory beside the files it names.
inline constexpr std::string_view InstallRecordFileName = "KLEM Install Record.txt";

// Payload rows copied into the game's executable directory.
inline constexpr FileTable<2> GameBinFiles = {{
    {FileOpFlags::None, ModDllName},
    {FileOpFlags::Optional, ModSymbolsName},
}};
// Payload rows copied into the documents directory: the mod's settings (in
// ModDocumentsFolderName, backed up and never copied) and that folder.
inline constexpr FileTable<2> DocumentsFiles = {{
    {FileOpFlags::BackupExisting | FileOpFlags::SkipCopy, ModDocumentsFolderName, ModSettingsName},
    {FileOpFlags::None, ModDocumentsFolderName},
}};
// The mod folder copied into the game's Mods directory.
inline constexpr FileTable<1> ModFolderEntry = {{
    {FileOpFlags::RemoveExisting, ModFolderName},
}};

// Where a folder of the mod is built before it is put in place whole
// (CopyPath): the documents folder itself, where the game reads no mod. One
// built in Mods would be read as a second copy of the mod while it is there.
std::filesystem::path FolderStagingIn(const std::filesystem::path& documentsDirectory);

} // namespace engine
