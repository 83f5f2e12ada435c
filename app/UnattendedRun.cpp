#include "UnattendedRun.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "ConsoleLogger.h"
#include "StopOnInterrupt.h"
#include "UnattendedCommandLine.h"
#include "base/PathText.h"
#include "base/RunControl.h"
#include "game/PayloadCheck.h"
#include "platform/Platform.h"
#include "procedures/PreRunSteps.h"
#include "procedures/Procedures.h"
#include "procedures/WinePrefixOfRun.h"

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
    const char* name;   // as the messages name it
    const char* option; // that gives it
};

DirectoryTexts TextsOf(engine::ModDirectory directory)
{
    if (directory == engine::ModDirectory::Game)
        return {"Sims 4 installation directory", "--game-dir"};
    return {"Sims 4 documents directory", "--documents-dir"};
}

// The steps' questions answered without a window: each is told in the log,
// and a question that would let the run go on is answered by --yes. A check
// that raises is logged as an error, as the wizard shows it, and the run goes
// on.
class UnattendedQuestions : public engine::PreRunQuestions
{
public:
    UnattendedQuestions(bool yes, engine::InstallLogger& log) : m_yes(yes), m_log(log) {}

    void CheckFailed(const std::exception& failure) override { m_log.LogError(failure.what()); }

    void PayloadMissing(const fs::path& payloadDirectory) override
    {
        m_log.Error("The mod's files (d3d11.dll, KLEM, KLEM Mod) are not in ", engine::Quote(payloadDirectory),
                    ". Unpack the whole archive, then start the installer from the folder that holds them.");
    }

    bool InstallWithoutDirect3D11() override
    {
        if (!m_yes)
        {
            m_log.LogError(Direct3D11Missing);
            return false;
        }
        m_log.LogWarning(Direct3D11MissingGoingOn);
        return true;
    }

    void DirectoryNotFound(engine::ModDirectory directory) override
    {
        const DirectoryTexts texts = TextsOf(directory);
        m_log.Error("Unable to determine your ", texts.name, "; give it with ", texts.option, '.');
    }

    bool UseDoubtfulDirectory(engine::ModDirectory directory, const fs::path& path) override
    {
        const DirectoryTexts texts = TextsOf(directory);
        if (!m_yes)
        {
            m_log.Error(engine::Quote(path), " does not appear to be a valid ", texts.name,
                        ". Stopping; run again with --yes to use it anyway.");
            return false;
        }
        m_log.Warning(engine::Quote(path), " does not appear to be a valid ", texts.name, "; using it anyway (--yes).");
        return true;
    }

    bool RetryWhileGameRuns() override
    {
        m_log.LogError(GameRunning);
        return false;
    }

    bool RetryWhileWineRuns() override
    {
        m_log.LogError(WineRunning);
        return false;
    }

    bool UseTwoWinePrefixes(const fs::path& gamePrefix, const fs::path& documentsPrefix) override
    {
        const std::string both = "The Sims 4 installation directory and documents directory are in two different "
                                 "Wine prefixes, " +
                                 engine::Quote(gamePrefix) + " and " + engine::Quote(documentsPrefix);
        if (!m_yes)
        {
            m_log.Error(both, ". Stopping; run again with --yes to use them anyway.");
            return false;
        }
        m_log.Warning(both, "; using them anyway (--yes).");
        return true;
    }

private:
    const bool m_yes;
    engine::InstallLogger& m_log;
};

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
ChosenDirectory Choose(const engine::platform::Platform& system, engine::ModDirectory directory, const std::optional<fs::path>& given,
                       UnattendedQuestions& questions, engine::InstallLogger& log)
{
    if (!given)
    {
        const auto found = engine::DetectDirectory(system, directory, questions);
        return found ? ChosenDirectory{Choice::Taken, *found} : ChosenDirectory{};
    }
    if (!engine::Checked([&] { return system.Exists(*given); }, false, questions))
    {
        log.Error("The ", TextsOf(directory).name, ' ', engine::Quote(*given), " does not exist.");
        return {};
    }
    if (!engine::AcceptDirectory(system, directory, *given, questions))
        return {Choice::Declined, *given};
    return {Choice::Taken, *given};
}

// The steps in the wizard's order, each question answered by settings.yes.
int RunProcedure(const engine::platform::Platform& native, const UnattendedSettings& settings, ConsoleLogger& log)
{
    const engine::Procedure procedure =
        settings.mode == UnattendedSettings::Mode::Install ? engine::Procedure::Install : engine::Procedure::Uninstall;
    UnattendedQuestions questions(settings.yes, log);
    // Started from the wrong folder, nothing else is worth asking.
    const fs::path payloadDirectory = engine::PayloadDirectory();
    if (!engine::PayloadPresent(native, procedure, payloadDirectory, questions))
        return BadUsage;
    // Everything bound to a Wine prefix, the Direct3D 11 check first, asks
    // the one that holds the game.
    engine::WinePrefixOfRun prefix(native);
    prefix.FollowGame(settings.gameDirectory);
    for (const std::string& note : prefix.Notes())
        log.LogInfo(note);
    const engine::platform::Platform& system = prefix.RunPlatform();
    if (!engine::SystemReady(system, procedure, questions))
        return ProcedureFailed;

    // Both directories are settled, so that one run reports every problem.
    const ChosenDirectory game = Choose(system, engine::ModDirectory::Game, settings.gameDirectory, questions, log);
    const ChosenDirectory documents =
        Choose(system, engine::ModDirectory::Documents, settings.documentsDirectory, questions, log);
    if (game.choice == Choice::NotFound || documents.choice == Choice::NotFound)
        return BadUsage;
    if (game.choice == Choice::Declined || documents.choice == Choice::Declined)
        return ProcedureFailed;
    if (!engine::OneWinePrefix(system, game.path, documents.path, questions))
        return ProcedureFailed;

    if (!engine::NothingRunning(system, game.path, questions))
        return ProcedureFailed;

    engine::RunRequest request{game.path, documents.path, payloadDirectory,
                       settings.simulate ? engine::InstallFlags::Simulate : engine::InstallFlags::None};
    if (procedure == engine::Procedure::Install && !settings.keepOptions)
        request.flags = request.flags | engine::InstallFlags::ModifyConfiguration;
    bool completed = false;
    engine::RunControl control;
    StopOnInterrupt interrupts(control);
    if (procedure == engine::Procedure::Install)
        completed = engine::InstallMod(system, request, log, control);
    else
        completed = engine::UninstallMod(system, request, log, control);
    interrupts.Finished();
    // An error the procedure went on past (an options file it could not
    // edit) leaves the job undone as surely as one that stopped it.
    return completed && !log.LoggedError() ? ProcedureCompleted : ProcedureFailed;
}
} // namespace

int RunUnattended(const engine::platform::Platform& native, const std::vector<std::string>& arguments, std::ostream& out,
                  std::ostream& errors)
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
        errors << "error: The log file " << engine::Quote(*command.settings.logFile) << " cannot be written."
               << std::endl;
        return BadUsage;
    }
    return RunProcedure(native, command.settings, log);
}
