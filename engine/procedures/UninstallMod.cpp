#include <set>
#include <string>
#include <vector>

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "base/RunControl.h"
#include "files/FileOperations.h"
#include "game/ConfigFiles.h"
#include "game/GameLocations.h"
#include "game/InstallJournal.h"
#include "game/InstallRecordFile.h"
#include "game/InstallTables.h"
#include "game/KeptFiles.h"
#include "game/WineOverride.h"
#include "platform/Platform.h"
#include "platform/PlatformOfRun.h"
#include "platform/RunFolders.h"
#include "procedures/ProcedureSteps.h"
#include "procedures/Procedures.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
const char* const UninstallAction = "Unable to uninstall";

void SayAlreadyRemoved(const fs::path& path, InstallLogger* logger)
{
    logger->Info("Already removed: ", Quote(path));
}

// The path of a record's documents entry ("KLEM/data/a.txt") below documents.
fs::path DocumentPath(const fs::path& documents, const std::string& relative)
{
    fs::path path = documents;
    for (std::size_t start = 0;;)
    {
        const std::size_t slash = relative.find('/', start);
        path /= PathFromUtf8(relative.substr(start, slash - start));
        if (slash == std::string::npos)
            return path;
        start = slash + 1;
    }
}

// The mod's DLL and its symbols, each removed only when it is the mod's; a
// file of the player's stays, said so. True when one of them was the mod's.
bool RemoveGameBinFiles(const platform::Platform& system, const fs::path& gameBin, const fs::path& payloadDirectory,
                        const InstallRecordFile& record, FileOpFlags simulate, InstallLogger* logger)
{
    bool found = false;
    bool dllIsMods = false;
    for (const fs::path& file : {ModDllName, ModSymbolsName})
    {
        const fs::path path = gameBin / file;
        const bool symbols = file == ModSymbolsName;
        // What a stopped uninstallation removed, or gave back already, stays as it is.
        if (LeftForGivingBack(system, gameBin, record, PathToUtf8(file)))
            continue;
        const auto kind = system.KindOf(path);
        if (kind == platform::EntryKind::Missing)
        {
            if (symbols)
                logger->Info("Optional file \"", PathToUtf8(path), "\" doesn't exist. Not removing.");
            else
                SayAlreadyRemoved(path, logger);
            continue;
        }
        const auto owner = kind == platform::EntryKind::File ? OtherOwnerOf(system, path, payloadDirectory / file,
                                                                            record.Contents(), symbols && dllIsMods)
                                                             : std::optional<std::string>("another program");
        if (owner)
        {
            logger->Warning(Quote(path), " is ", *owner, "'s ", PathToUtf8(file), ", not the mod's: left in place.");
            continue;
        }
        RemovePath(system, path, simulate, logger);
        found = true;
        dllIsMods = dllIsMods || !symbols;
    }
    return found;
}

// What lies below the mod's documents folder that an installation put there.
struct ModsDocuments
{
    std::set<std::string> files;   // relative to the documents folder
    std::set<std::string> folders; // the folders on their way, the mod's folder included
};

ModsDocuments ListedDocuments(const InstallRecord& record)
{
    std::vector<std::string> files = record.documentFiles;
    // An installation that did not list them put these there all the same.
    if (files.empty())
        for (const fs::path& file : {ModSettingsName, CompanionSettingsFileName})
            files.push_back((ModDocumentsFolderName / file).generic_u8string());
    ModsDocuments listed;
    const std::string folder = std::string(ModDocumentsFolderName);
    for (const auto& file : files)
    {
        if (file.compare(0, folder.size() + 1, folder + "/") != 0)
            continue; // the record keeps nothing else there
        listed.files.insert(file);
        for (std::size_t slash = file.rfind('/'); slash != std::string::npos && slash >= folder.size();
             slash = slash == 0 ? std::string::npos : file.rfind('/', slash - 1))
            listed.folders.insert(file.substr(0, slash));
    }
    return listed;
}

// Whether the folder at relative holds only what the installation put there,
// once its files are gone; each entry that is not the mod's is said to stay.
// Folders of the mod's that are left empty are removed.
bool HoldsOnlyTheMods(const platform::Platform& system, const fs::path& documents, const std::string& relative,
                      const ModsDocuments& listed, bool simulate, InstallLogger* logger)
{
    const fs::path folder = DocumentPath(documents, relative);
    bool only = true;
    for (const auto& child : system.FolderListing(folder))
    {
        const std::string name = relative + "/" + PathToUtf8(child.name);
        const bool mods =
            child.kind == platform::EntryKind::Directory
                ? listed.folders.count(name) && HoldsOnlyTheMods(system, documents, name, listed, simulate, logger)
                : child.kind == platform::EntryKind::File && listed.files.count(name) && simulate;
        if (!mods && !(child.kind == platform::EntryKind::Directory && listed.folders.count(name)))
            logger->Info("Leaving ", Quote(folder / child.name), " in place: the installation did not put it there");
        if (mods && child.kind == platform::EntryKind::Directory && !simulate)
            RemovePathQuietly(system, folder / child.name);
        only = only && mods;
    }
    return only;
}

// Removes the files installations put in the mod's documents folder, then
// the folder when nothing else is in it. True when one of them was there: a
// folder holding only the player's files is none of the mod's.
bool RemoveModDocuments(const platform::Platform& system, const fs::path& documents,
                        const InstallRecord& record, FileOpFlags simulate, InstallLogger* logger)
{
    RequireNoLinkBelow(system, documents, ModDocumentsFolderName, UninstallAction);
    const fs::path folder = documents / ModDocumentsFolderName;
    const auto kind = system.KindOf(folder);
    if (kind == platform::EntryKind::Missing)
    {
        SayAlreadyRemoved(folder, logger);
        return false;
    }
    if (kind != platform::EntryKind::Directory)
    {
        RemovePath(system, folder, simulate, logger);
        return true;
    }
    bool found = false;
    const ModsDocuments listed = ListedDocuments(record);
    // Each folder on the way is checked once, before the first file in it.
    std::set<std::string> checked;
    for (const auto& file : listed.files)
    {
        const fs::path path = DocumentPath(documents, file);
        if (const std::string folderOfFile = file.substr(0, file.rfind('/')); checked.insert(folderOfFile).second)
            RequireNoLinkBelow(system, documents, DocumentPath(fs::path(), folderOfFile), UninstallAction);
        const auto kind = system.KindOf(path);
        if (kind == platform::EntryKind::File)
        {
            RemovePath(system, path, simulate, logger);
            found = true;
        }
        else if (kind == platform::EntryKind::Missing)
            SayAlreadyRemoved(path, logger);
    }
    const bool simulated = HasFlag(simulate, FileOpFlags::Simulate);
    if (HoldsOnlyTheMods(system, documents, std::string(ModDocumentsFolderName), listed, simulated, logger))
    {
        logger->Info("Deleting the emptied folder ", Quote(folder));
        if (simulated)
            logger->LogSimulation("Simulate: std::filesystem::remove");
        else
            RemovePathQuietly(system, folder);
    }
    return found;
}

void RemovePayload(const platform::Platform& handed, const RunRequest& request, DirectoryValidity& validity,
                   RunControl& control, InstallLogger* logger)
{
    const fs::path& gameDirectory = request.gameDirectory;
    const fs::path& documentsDirectory = request.documentsDirectory;
    // Below these nothing is followed or named again after a check.
    const platform::RunFolders folders({gameDirectory, documentsDirectory});
    const platform::PlatformOfRun system(handed, folders);
    LogEngineBuildDate(logger);
    CheckDirectories(system, gameDirectory, documentsDirectory, validity, logger);
    const FileOpFlags simulate = SimulateBitOf(request.flags);
    // The game's files, the mod's folder, its documents: each piece left
    // whole is a safe point to stop at, as the next run removes the rest.
    control.SetWork(3);
    StopPointOf(control);

    RequireNoLinkBelow(system, gameDirectory, GameBinSubdirectory, UninstallAction);
    const fs::path gameBin = gameDirectory / GameBinSubdirectory;
    InstallRecordFile record(system, gameBin, InstallRecordFile::Use::Uninstall, simulate, logger);
    FinishStoppedInstallation(system, record, gameBin, documentsDirectory, simulate, logger);
    bool found = !record.Contents().Empty();
    RestoreLoadOrderRecorded(system, record, simulate, logger);
    found = RemoveGameBinFiles(system, gameBin, request.payloadDirectory, record, simulate, logger) || found;
    GiveBackKeptFiles(system, gameBin, record, simulate, logger);
    control.AddDone(1);
    StopPointOf(control);

    const fs::path modFolder = documentsDirectory / ModsFolderName / ModFolderName;
    if (simulate == FileOpFlags::None)
        for (const fs::path& folder : {modFolder, documentsDirectory / ModDocumentsFolderName})
            FinishInterruptedFolderCopy(system, folder, FolderStagingIn(documentsDirectory), logger);
    RequireNoLinkBelow(system, documentsDirectory, fs::path(ModsFolderName) / ModFolderName, UninstallAction);
    if (system.KindOf(modFolder) == platform::EntryKind::Missing)
        SayAlreadyRemoved(modFolder, logger);
    else
    {
        RemovePath(system, modFolder, simulate, logger);
        found = true;
    }
    control.AddDone(1);
    StopPointOf(control);
    found = RemoveModDocuments(system, documentsDirectory, record.Contents(), simulate, logger) || found;
    if (!found)
        throw InstallError("KLEM is not installed here: " + Quote(gameBin / ModDllName) +
                           (system.KindOf(gameBin / ModDllName) == platform::EntryKind::Missing ? " doesn't exist"
                                                                                                : " is not the mod's"));
    // Last: a run after one that stopped before here still tells the files
    // given back from the mod's.
    record.ForgetKeptFiles();
    control.AddDone(1);
}
} // namespace

bool UninstallMod(const platform::Platform& system, const RunRequest& request, InstallLogger& log)
{
    RunControl control;
    return UninstallMod(system, request, log, control);
}

bool UninstallMod(const platform::Platform& system, const RunRequest& request, InstallLogger& log, RunControl& control)
{
    InstallLogger* const logger = &log;
    logger->LogInfo("Uninstalling KLEM...");
    LogElevatedUsers(system, logger);
    DirectoryValidity validity;
    try
    {
        RemovePayload(system, request, validity, control, logger);
    }
    catch (const RunStopped&)
    {
        logger->LogWarning("The uninstallation was stopped before it completed, as asked: what it removed stays "
                           "removed, and uninstalling again removes the rest.");
        return false;
    }
    catch (const std::exception& failure)
    {
        LogProcedureFailure("Uninstaller failed!: ", failure, validity, logger);
        return false;
    }
    logger->LogInfo("Uninstallation complete. Thanks for trying KLEM.");
    if (HasFlag(request.flags, InstallFlags::Simulate))
        logger->LogSimulation(
            "Simulate: This is the end of the simulated uninstallation. Absolutely nothing was changed.");
    return true;
}

} // namespace engine
