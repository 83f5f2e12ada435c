/*
 * Steps that the install and uninstall procedures share, reporting to the logger they are given.
 * CheckDirectories writes its answers into a DirectoryValidity owned by the caller, and
 * LogProcedureFailure reads them back once something has raised, so that struct has to outlive the
 * try block.
 */
#include "ProcedureSteps.h"

#include "BuildInfo.h"
#include "GameLocations.h"
#include "InstallLogger.h"
#include "Procedures.h"

// Simulate alone crosses into the other flag word: Simulate with ModifyConfiguration (5) gives
// FileOpFlags::Simulate, ModifyConfiguration alone gives None.
FileOpFlags SimulateBitOf(InstallFlags flags)
{
    return HasFlag(flags, InstallFlags::Simulate) ? FileOpFlags::Simulate : FileOpFlags::None;
}

void LogEngineBuildDate(InstallLogger* logger)
{
    logger->Info("Using KLEM Install Library, built on ", EngineBuildDate);
}

// A doubtful directory is only warned about and the procedure goes on.
void CheckDirectories(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                      DirectoryValidity& validity, InstallLogger* logger)
{
    validity.game = IsValidGameDirectory(gameDirectory);
    if (!validity.game)
        logger->Warning("Specified Sims 4 installation directory does not appear to be valid");
    validity.documents = IsValidDocumentsDirectory(documentsDirectory);
    if (!validity.documents)
        logger->Warning("Specified Sims 4 documents directory does not appear to be valid.");
}

void LogProcedureFailure(const char* prefix, const std::exception& failure, const DirectoryValidity& validity,
                         InstallLogger* logger)
{
    logger->Error(prefix, failure.what());
    logger->Info("Further Information: Install Dir Valid? ", YesNo(validity.game), ". Docs Dir Valid? ",
                 YesNo(validity.documents), '.');
}

void LogElevatedUsers(InstallLogger* logger)
{
    if (const auto users = ElevatedForAnotherUser())
        logger->Info("Running as \"", users->processUser, "\", elevated on the desktop of \"", users->desktopUser,
                     "\": using the documents folder of \"", users->desktopUser, "\"");
}
