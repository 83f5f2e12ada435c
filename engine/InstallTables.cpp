#include "InstallTables.h"

namespace fs = std::filesystem;

const fs::path ModDocumentsFolderName = "KLEM";
const fs::path ModsFolderName = "Mods";
const fs::path OptionsFileName = "Options.ini";
const fs::path ModDllName = "d3d11.dll";
const fs::path InstallRecordFileName = "KLEM Install Record.txt";

const FileTable<2> GameBinFiles = {{
    {FileOpFlags::None, "d3d11.dll"},
    {FileOpFlags::Optional, "d3d11.pdb"},
}};

const FileTable<2> DocumentsFiles = {{
    {FileOpFlags::BackupExisting | FileOpFlags::SkipCopy, "KLEM/Settings.ini"},
    {FileOpFlags::None, "KLEM"},
}};

const FileTable<1> ModFolderEntry = {{
    {FileOpFlags::RemoveExisting, "KLEM Mod"},
}};
