/*
 * Installs the mod's payload into the game's folder and the player's documents folder, and undoes
 * the changes when a step throws. InstallMod sets up what one run shares and calls InstallPayload,
 * which checks first, then saves, copies and edits folder by folder. The steps report trouble by
 * exception; InstallMod catches it, logs it and hands the same InstallRun to PutBack. Progress and
 * requests to stop go through the RunControl.
 */
#include <cstdint>
#include <optional>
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
#include "game/LaunchOptions.h"
#include "game/PayloadCheck.h"
#include "game/PlatformChecks.h"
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
const char* const InstallAction = "Unable to install";

// What a run holds while it installs and, when it fails, puts back.
struct InstallRun
{
    // Both start empty and are filled by InstallPayload once its checks have passed. The journal
    // is built on the record, so it is declared second and destroyed first.
    std::optional<InstallRecordFile> record;
    std::optional<InstallJournal> journal;
};

// Returns normally only when every step went through. validity and run belong to the caller, so
// what was filled in before a throw is still there for the failure message and for PutBack.
void InstallPayload(const platform::Platform& system, const RunRequest& request, DirectoryValidity& validity,
                    InstallRun& run, RunControl& control, InstallLogger* logger)
{
    const fs::path& gameDirectory = request.gameDirectory;
    const fs::path& documentsDirectory = request.documentsDirectory;
    const fs::path& payloadDirectory = request.payloadDirectory;
    LogEngineBuildDate(logger);
    CheckDirectories(system, gameDirectory, documentsDirectory, validity, logger);
    // The steps below take this flag themselves, so a simulation walks the same path as a real
    // run.
    const FileOpFlags simulate = SimulateBitOf(request.flags);

    logger->LogInfo("Testing KLEM DLL...");
    if (!TestLoadLibrary(system, logger, payloadDirectory / ModDllName))
        throw InstallError("Unable to load the KLEM DLL");
    PayloadFiles payload = CheckPayload(system, payloadDirectory);
    // Each file copied is a unit of the work, and so are the load order, the
    // companion's settings and the options edit.
    control.SetWork(payload.gameBinFileCount + payload.documentFiles.size() + payload.modFolderFileCount + 3);
    std::vector<std::string>& documentFiles = payload.documentFiles;
    StopPointOf(control);
    // Added after the total was set, where this file is already one of the three extra units. It
    // has to be in the list before SaveDocumentsFolder gets it, since WriteCompanionSettings
    // writes the file later.
    documentFiles.push_back((fs::path(ModDocumentsFolderName) / CompanionSettingsFileName).generic_u8string());

    const fs::path gameBin = gameDirectory / GameBinSubdirectory;
    logger->Info("Installing DLL and related files...");
    RequireNoLinkBelow(system, gameDirectory, GameBinSubdirectory, InstallAction);
    auto& record = run.record.emplace(system, gameBin, InstallRecordFile::Use::Install, simulate, logger);
    // Works on the record before this run's journal is made on it, so that what an earlier stopped
    // run left is settled first.
    FinishStoppedInstallation(system, record, gameBin, documentsDirectory, simulate, logger);
    auto& journal = run.journal.emplace(system, record, gameBin, documentsDirectory, simulate);
    // Each save comes before the copying it covers; the other way round it would find the new
    // files instead of the old ones.
    journal.SaveGameBinFiles();
    KeepPlayersFiles(system, payloadDirectory, gameBin, record, simulate, logger);
    CopyFileTable(system, payloadDirectory, gameBin, GameBinFiles, simulate, logger);
    UnblockFile(system, gameBin / ModDllName, simulate, logger);
    control.AddDone(payload.gameBinFileCount);
    SetModLoadOrderRecorded(system, record, simulate, logger);
    control.AddDone(1);
    WarnAboutLaunchOptions(system, gameDirectory, logger);
    StopPointOf(control);

    logger->LogInfo("Installing KLEM documents files...");
    journal.SaveDocumentsFolder(documentFiles);
    CopyFileTable(system, payloadDirectory, documentsDirectory, DocumentsFiles, simulate, logger,
                  FolderStagingIn(documentsDirectory));
    WriteCompanionSettings(system, documentsDirectory / ModDocumentsFolderName, gameDirectory, simulate, logger);
    // The list now includes the settings file. With 4 game files, 2 document files and 10 mod
    // files the total is 19, reached as 4 + 1 + 3 + 10 + 1.
    control.AddDone(documentFiles.size());
    StopPointOf(control);

    logger->LogInfo("Installing Sims 4 mod files...");
    RequireNoLinkBelow(system, documentsDirectory, ModsFolderName, InstallAction);
    // The longest step: it counts its files as it goes, and stops between
    // them when asked.
    FolderStaging modFolder = journal.SaveModFolder();
    modFolder.control = &control;
    // Taken before the copy to tell how much of it was counted. From 8 done with 10 mod files the
    // target is 18: a copy that counted none gets 10 added, one that counted all gets nothing. The
    // comparison also keeps the unsigned subtraction from wrapping.
    const std::uint64_t doneBefore = control.Done();
    CopyFileTable(system, payloadDirectory, documentsDirectory / ModsFolderName, ModFolderEntry, simulate, logger,
                  modFolder);
    // A copy made in place (a simulation's) counts no file.
    if (const std::uint64_t counted = doneBefore + payload.modFolderFileCount; control.Done() < counted)
        control.AddDone(counted - control.Done());
    StopPointOf(control);

    if (HasFlag(request.flags, InstallFlags::ModifyConfiguration))
    {
        logger->LogInfo("Modifying Sims 4 Options.ini file...");
        ModifyGameOptions(system, documentsDirectory / OptionsFileName, simulate, logger);
    }
    // Counted even when the options edit was not requested, because the total includes it either
    // way.
    control.AddDone(1);
    // Comes after the last change, so a throw from any step above reaches PutBack with the journal
    // not yet completed.
    journal.Complete();
    logger->LogInfo("Mod installed successfully.");
}

// After the failure is said: everything the run changed goes back.
void PutBack(const platform::Platform& system, InstallRun& run, const fs::path& gameDirectory,
             const fs::path& documentsDirectory, InstallLogger* logger)
{
    if (!run.journal || !run.record || !run.record->Contents().journal)
        return; // nothing changed yet, or a simulation
    // PutBack runs inside InstallMod's handlers, so an exception leaving here would replace their
    // return of false.
    try
    {
        PutBackInstallation(system, *run.record, gameDirectory / GameBinSubdirectory, documentsDirectory, logger);
    }
    catch (const std::exception& failure)
    {
        logger->Error("Unable to put back what the installation changed: ", failure.what());
    }
}
} // namespace

// For callers that need neither progress nor a way to stop: the control lives only for this call.
bool InstallMod(const platform::Platform& system, const RunRequest& request, InstallLogger& log)
{
    RunControl control;
    return InstallMod(system, request, log, control);
}

// False means stopped or failed, after an attempt to put things back. True can still come with
// logged errors that did not throw.
bool InstallMod(const platform::Platform& system, const RunRequest& request, InstallLogger& log, RunControl& control)
{
    InstallLogger* const logger = &log;
    const fs::path& gameDirectory = request.gameDirectory;
    const fs::path& documentsDirectory = request.documentsDirectory;
    logger->Info("Sims 4 Install Dir: ", PathToUtf8(gameDirectory));
    logger->Info("Sims 4 Documents Dir: ", PathToUtf8(documentsDirectory));
    logger->Info("KLEM Documents Dir: ", PathToUtf8(documentsDirectory / ModDocumentsFolderName));
    LogElevatedUsers(system, logger);

    // Below these nothing is followed or named again after a check; putting
    // back after a failure works below them too.
    const platform::RunFolders folders({gameDirectory, documentsDirectory});
    const platform::PlatformOfRun inFolders(system, folders);
    // Declared outside the try block, as are the logger wrapper and the run, so that they outlive
    // the exception and the handlers can use them.
    DirectoryValidity validity;
    // Only InstallPayload logs through this wrapper, so LoggedError() speaks of the installation's
    // own steps.
    ErrorNotingLogger noted(*logger);
    InstallRun run;
    try
    {
        InstallPayload(inFolders, request, validity, run, control, &noted);
    }
    catch (const RunStopped&)
    {
        logger->LogWarning("The installation was stopped before it completed, as asked.");
        PutBack(inFolders, run, gameDirectory, documentsDirectory, logger);
        return false;
    }
    catch (const std::exception& failure)
    {
        LogProcedureFailure("Installer failed!: ", failure, validity, logger);
        PutBack(inFolders, run, gameDirectory, documentsDirectory, logger);
        return false;
    }
    // An error that did not stop the installation (Wine's load order not set)
    // still leaves the mod unloaded.
    logger->LogInfo(noted.LoggedError()
                        ? "Installation complete, but with the errors above: the mod may not load until they are fixed."
                        : "Installation complete. Looks like everything worked ok.");
    // A simulation that failed has already returned false and does not get this line.
    if (HasFlag(request.flags, InstallFlags::Simulate))
        logger->LogSimulation(
            "Simulate: This is the end of the simulated installation. Absolutely nothing was changed.");
    return true;
}

} // namespace engine
