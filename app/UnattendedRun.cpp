#include "UnattendedRun.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "ConsoleLogger.h"
#include "GameLocations.h"
#include "PathText.h"
#include "PlatformChecks.h"
#include "Procedures.h"
#include "RunningGame.h"
#include "UnattendedCommandLine.h"
#include "platform/Platform.h"

namespace
{
namespace fs = std::filesystem;

const char* const HelpHint = "Run KLEMInstaller --unattended --help to see the options.";
const char* const GameRunning = "The Sims 4 is running. Close the game, then run the installer again.";
const char* const WineRunning = "Wine is still running in the game's prefix. Close the game and Steam (or run "
                                "wineserver -k), then run the installer again.";
const char* const Direct3D11Missing =
    "Your system does not support Direct3D 11, which this version of KLEM needs. Stopping; run again with --yes "
    "to install anyway.";
const char* const Direct3D11MissingGoingOn = "Your system does not support Direct3D 11; installing anyway (--yes).";

// What is said about one of the two directories.
struct DirectoryTexts
{
    const char* name;           // as the messages name it
    const char* option;         // that gives it
    std::optional<fs::path> (*detect)();
    bool (*isValid)(const fs::path&);
};

const DirectoryTexts GameDirectory{"Sims 4 installation directory", "--game-dir", &FindGameDirectory,
                                   &IsValidGameDirectory};
const DirectoryTexts DocumentsDirectory{"Sims 4 documents directory", "--documents-dir", &FindDocumentsDirectory,
                                        &IsValidDocumentsDirectory};

// Runs an engine call that the wizard makes itself; a failure is logged and
// counts as fallback, as the wizard shows it and goes on.
template <typename Result, typename Call> Result Checked(Call call, Result fallback, InstallLogger& log)
{
    try
    {
        return call();
    }
    catch (const std::exception& failure)
    {
        log.LogError(failure.what());
        return fallback;
    }
}

enum class Choice
{
    Taken,    // the directory to work on
    NotFound, // not detected, or given but not there
    Declined, // given, does not look right, and no --yes
};

struct ChosenDirectory
{
    Choice choice = Choice::NotFound;
    fs::path path;
};

// The directory the run works on: the one given, checked as the wizard checks
// a picked one, else the one detected.
ChosenDirectory Choose(const std::optional<fs::path>& given, const DirectoryTexts& texts, bool yes,
                       InstallLogger& log)
{
    if (!given)
    {
        const auto found = Checked([&] { return texts.detect(); }, std::optional<fs::path>(), log);
        if (!found)
        {
            log.Error("Unable to determine your ", texts.name, "; give it with ", texts.option, '.');
            return {};
        }
        return {Choice::Taken, *found};
    }
    const std::string quoted = '"' + PathToUtf8(*given) + '"';
    if (!Checked([&] { return platform::CurrentPlatform().Exists(*given); }, false, log))
    {
        log.Error("The ", texts.name, ' ', quoted, " does not exist.");
        return {};
    }
    if (Checked([&] { return texts.isValid(*given); }, false, log))
        return {Choice::Taken, *given};
    if (!yes)
    {
        log.Error(quoted, " does not appear to be a valid ", texts.name,
                  ". Stopping; run again with --yes to use it anyway.");
        return {Choice::Declined, *given};
    }
    log.Warning(quoted, " does not appear to be a valid ", texts.name, "; using it anyway (--yes).");
    return {Choice::Taken, *given};
}

// The wizard's steps in the wizard's order, each question answered by
// settings.yes.
int RunProcedure(const UnattendedSettings& settings, ConsoleLogger& log)
{
    const bool installing = settings.mode == UnattendedSettings::Mode::Install;
    if (installing && !Checked(&IsDirect3D11Supported, false, log))
    {
        if (!settings.yes)
        {
            log.LogError(Direct3D11Missing);
            return ProcedureFailed;
        }
        log.LogWarning(Direct3D11MissingGoingOn);
    }

    // Both directories are settled, so that one run reports every problem.
    const ChosenDirectory game = Choose(settings.gameDirectory, GameDirectory, settings.yes, log);
    const ChosenDirectory documents = Choose(settings.documentsDirectory, DocumentsDirectory, settings.yes, log);
    if (game.choice == Choice::NotFound || documents.choice == Choice::NotFound)
        return BadUsage;
    if (game.choice == Choice::Declined || documents.choice == Choice::Declined)
        return ProcedureFailed;

    if (Checked([&] { return IsGameRunning(game.path); }, false, log))
    {
        log.LogError(GameRunning);
        return ProcedureFailed;
    }
    if (Checked(&IsWineRunning, false, log))
    {
        log.LogError(WineRunning);
        return ProcedureFailed;
    }

    InstallFlags flags = settings.simulate ? InstallFlags::Simulate : InstallFlags::None;
    bool completed = false;
    if (installing)
    {
        if (!settings.keepOptions)
            flags = flags | InstallFlags::ModifyConfiguration;
        completed = InstallMod(game.path, documents.path, flags, &log);
    }
    else
        completed = UninstallMod(game.path, documents.path, flags, &log);
    // An error the procedure went on past (an options file it could not
    // edit) leaves the job undone as surely as one that stopped it.
    return completed && !log.LoggedError() ? ProcedureCompleted : ProcedureFailed;
}
} // namespace

int RunUnattended(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors)
{
    const UnattendedCommand command = ParseUnattendedCommandLine(arguments);
    switch (command.kind)
    {
    case UnattendedCommand::Kind::Help:
        out << UnattendedHelp();
        return ProcedureCompleted;
    case UnattendedCommand::Kind::Error:
        errors << "error: " << command.error << '\n' << HelpHint << std::endl;
        return BadUsage;
    case UnattendedCommand::Kind::Run:
        break;
    }

    ConsoleLogger log(out);
    if (command.settings.logFile && !log.OpenLogFile(*command.settings.logFile))
    {
        errors << "error: The log file \"" << PathToUtf8(*command.settings.logFile) << "\" cannot be written."
               << std::endl;
        return BadUsage;
    }
    return RunProcedure(command.settings, log);
}
