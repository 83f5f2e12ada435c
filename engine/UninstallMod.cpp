#include "FileOperations.h"
#include "GameLocations.h"
#include "InstallLogger.h"
#include "InstallTables.h"
#include "KeptFiles.h"
#include "ProcedureSteps.h"
#include "Procedures.h"
#include "WineOverride.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace
{
// Each row's folders below the chosen folder are checked first: removing
// through a link would remove files outside the game's folders.
template <std::size_t Rows>
void RemoveTable(const fs::path& chosen, const fs::path& below, const FileTable<Rows>& table, FileOpFlags simulate,
                 InstallLogger* logger)
{
    for (const auto& row : table)
    {
        RequireNoLinkBelow(chosen, (below / row.path).parent_path(), "Unable to uninstall");
        RemovePath(chosen / below / row.path, row.flags | simulate, logger);
    }
}

void RemovePayload(const fs::path& gameDirectory, const fs::path& documentsDirectory, InstallFlags flags,
                   DirectoryValidity& validity, InstallLogger* logger)
{
    // Below these nothing is followed or named again after a check.
    const platform::ChosenFolders chosen({gameDirectory, documentsDirectory});
    LogEngineBuildDate(logger);
    CheckDirectories(gameDirectory, documentsDirectory, validity, logger);
    const FileOpFlags simulate = SimulateBitOf(flags);

    RequireNoLinkBelow(gameDirectory, GameBinSubdirectory, "Unable to uninstall");
    RestoreLoadOrderRecorded(gameDirectory / GameBinSubdirectory, simulate, logger);
    RemoveTable(gameDirectory, GameBinSubdirectory, GameBinFiles, simulate, logger);
    GiveBackKeptFiles(gameDirectory / GameBinSubdirectory, simulate, logger);
    RemoveTable(documentsDirectory, ModsFolderName, ModFolderEntry, simulate, logger);
    RemoveTable(documentsDirectory, fs::path(), DocumentsFiles, simulate, logger);
}
} // namespace

bool UninstallMod(const fs::path& gameDirectory, const fs::path& documentsDirectory, InstallFlags flags,
                  InstallLogger* logger)
{
    logger->LogInfo("Uninstalling KLEM...");
    LogElevatedUsers(logger);
    DirectoryValidity validity;
    try
    {
        RemovePayload(gameDirectory, documentsDirectory, flags, validity, logger);
    }
    catch (const std::exception& failure)
    {
        LogProcedureFailure("Uninstaller failed!: ", failure, validity, logger);
        return false;
    }
    logger->LogInfo("Uninstallation complete. Thanks for trying KLEM.");
    if (HasFlag(flags, InstallFlags::Simulate))
        logger->LogSimulation(
            "Simulate: This is the end of the simulated uninstallation. Absolutely nothing was changed.");
    return true;
}
