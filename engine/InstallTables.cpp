#include "InstallTables.h"

namespace fs = std::filesystem;

// The names first: the tables below are built from them, in this order.
const fs::path ModDocumentsFolderName = "KLEM";
const fs::path ModsFolderName = "Mods";
const fs::path OptionsFileName = "Options.ini";
const fs::path ModDllName = "d3d11.dll";
const fs::path ModSymbolsName = "d3d11.pdb";
const fs::path ModFolderName = "KLEM Mod";
const fs::path ModSettingsName = "Settings.ini";
const char* const ModProductName = "KLEM";
const fs::path InstallRecordFileName = "KLEM Install Record.txt";

const FileTable<2> GameBinFiles = {{
    {FileOpFlags::None, ModDllName},
    {FileOpFlags::Optional, ModSymbolsName},
}};

const FileTable<2> DocumentsFiles = {{
    {FileOpFlags::BackupExisting | FileOpFlags::SkipCopy, ModDocumentsFolderName / ModSettingsName},
    {FileOpFlags::None, ModDocumentsFolderName},
}};

const FileTable<1> ModFolderEntry = {{
    {FileOpFlags::RemoveExisting, ModFolderName},
}};
