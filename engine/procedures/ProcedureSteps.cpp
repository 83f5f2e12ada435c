#include "procedures/ProcedureSteps.h"

#include <algorithm>
#include <vector>

#include "base/BuildInfo.h"
#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "game/GameLocations.h"
#include "procedures/Procedures.h"

namespace engine
{

namespace fs = std::filesystem;

FileOpFlags SimulateBitOf(InstallFlags flags)
{
    return HasFlag(flags, InstallFlags::Simulate) ? FileOpFlags::Simulate : FileOpFlags::None;
}

void LogEngineBuildDate(InstallLogger* logger)
{
    logger->Info("Using KLEM Install Library, built on ", EngineBuildDate);
}

void CheckDirectories(const platform::Platform& system, const std::filesystem::path& gameDirectory,
                      const std::filesystem::path& documentsDirectory, DirectoryValidity& validity,
                      InstallLogger* logger)
{
    validity.game = IsValidGameDirectory(system, gameDirectory);
    if (!validity.game)
        logger->Warning("Specified Sims 4 installation directory does not appear to be valid");
    validity.documents = IsValidDocumentsDirectory(system, documentsDirectory);
    if (!validity.documents)
        logger->Warning("Specified Sims 4 documents directory does not appear to be valid.");
    else
        LogOtherDocumentsDirectories(system, documentsDirectory, logger);
}

// A player with the game's documents under two names (the game once run in
// another language) learns which one the run left alone. Only a note: when
// the folders cannot be looked for, nothing is said, as detection says why.
void LogOtherDocumentsDirectories(const platform::Platform& system, const fs::path& documentsDirectory,
                                  InstallLogger* logger)
{
    std::vector<fs::path> valid;
    try
    {
        valid = ValidDocumentsDirectories(system);
    }
    catch (const std::exception&)
    {
        return;
    }
    const auto isTaken = [&](const fs::path& folder) { return system.IsSameFolder(folder, documentsDirectory); };
    if (std::none_of(valid.begin(), valid.end(), isTaken))
        return; // a folder of the player's own choosing: the others are no alternative to it
    for (const fs::path& folder : valid)
        if (!isTaken(folder))
            logger->Info("Another Sims 4 documents directory is left alone: ", Quote(folder));
}

void LogProcedureFailure(const char* prefix, const std::exception& failure, const DirectoryValidity& validity,
                         InstallLogger* logger)
{
    logger->Error(prefix, failure.what());
    logger->Info("Further Information: Install Dir Valid? ", YesNo(validity.game), ". Docs Dir Valid? ",
                 YesNo(validity.documents), '.');
}

void LogElevatedUsers(const platform::Platform& system, InstallLogger* logger)
{
    if (const auto users = ElevatedForAnotherUser(system))
        logger->Info("Running as \"", users->processUser, "\", elevated on the desktop of \"", users->desktopUser,
                     "\": using the documents folder of \"", users->desktopUser, "\"");
}

} // namespace engine
