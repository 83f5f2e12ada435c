#pragma once

#include <filesystem>

#include "FileOperations.h"

extern const std::filesystem::path ModDocumentsFolderName; // "KLEM"
extern const std::filesystem::path ModsFolderName;         // "Mods"
extern const std::filesystem::path OptionsFileName;        // "Options.ini"
extern const std::filesystem::path ModDllName;             // "d3d11.dll"
extern const std::filesystem::path ModSymbolsName;         // "d3d11.pdb", the DLL's debugging symbols
// The record of what an installation displaced, kept in the game's executable
// directory beside the files it names.
extern const std::filesystem::path InstallRecordFileName; // "KLEM Install Record.txt"

// Payload rows copied into the game's executable directory.
extern const FileTable<2> GameBinFiles;
// Payload rows copied into the documents directory.
extern const FileTable<2> DocumentsFiles;
// The mod folder copied into the game's Mods directory.
extern const FileTable<1> ModFolderEntry;
