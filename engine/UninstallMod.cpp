#include <functional>

#include "FileOperations.h"
#include "GameLocations.h"
#include "InstallLogger.h"
#include "InstallRecordFile.h"
#include "InstallTables.h"
#include "KeptFiles.h"
#include "PathText.h"
#include "ProcedureSteps.h"
#include "Procedures.h"
#include "WineOverride.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace
{
// Each row's folders below the chosen folder are checked first: removing
// through a link would remove files outside the game's folders. A row that
// stays (the player's file, given back already) is skipped.
template <std::size_t Rows>
void RemoveTable(const fs::path& chosen, const fs::path& below, const FileTable<Rows>& table, FileOpFlags simulate,
                 InstallLogger* logger, const std::function<bool(const fs::path&)>& stays = {})
{
    for (const auto& row : table)
    {
        if (stays && stays(row.path))
            continue;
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
    const fs::path gameBin = gameDirectory / GameBinSubdirectory;
    engine::InstallRecordFile record(gameBin, engine::InstallRecordFile::Use::Uninstall, simulate, logger);
    RestoreLoadOrderRecorded(record, simulate, logger);
    // What a stopped uninstallation removed, or gave back already, stays as it is.
    RemoveTable(gameDirectory, GameBinSubdirectory, GameBinFiles, simulate, logger, [&](const fs::path& file) {
        return LeftForGivingBack(gameBin, record, PathToUtf8(file));
    });
    GiveBackKeptFiles(gameBin, record, simulate, logger);
    if (simulate == FileOpFlags::None)
        for (const fs::path& folder : {documentsDirectory / ModsFolderName / ModFolderEntry[0].path,
                                       documentsDirectory / DocumentsFiles[1].path})
            FinishInterruptedFolderCopy(folder, FolderStagingIn(documentsDirectory), logger);
    RemoveTable(documentsDirectory, ModsFolderName, ModFolderEntry, simulate, logger);
    RemoveTable(documentsDirectory, fs::path(), DocumentsFiles, simulate, logger);
    // Last: a run after one that stopped before here still tells the files
    // given back from the mod's.
    record.ForgetKeptFiles();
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
