#pragma once

#include <exception>
#include <filesystem>
#include <optional>

#include "platform/Platform.h"

namespace engine
{

// The steps both front-ends take before a procedure, in this order: the
// payload found where the installer was started and the Direct3D 11 check
// (install only), each directory detected or given and
// checked, both in one Wine prefix, the game and Wine in its prefix not
// running. Off Windows the Wine prefix is settled before them all
// (WinePrefixOfRun), from the game folder taken. The wizard takes
// them at the moments it asks its questions (the directories page shown, a
// directory picked, Next); the run without a window takes them one after
// another. Each question goes to PreRunQuestions, so a new step is added
// here once and reaches both. Each step asks the platform of the run's Wine
// prefix it is given.

enum class Procedure
{
    Install,
    Uninstall,
};

// The two directories a procedure works on.
enum class ModDirectory
{
    Game,
    Documents,
};

// How a front-end answers the steps' questions: the wizard through its
// message windows, the run without a window from --yes.
class PreRunQuestions
{
public:
    virtual ~PreRunQuestions() = default;

    // payloadDirectory, where the installer was started, lacks the mod's files.
    virtual void PayloadMissing(const std::filesystem::path& payloadDirectory) = 0;
    // A check raised failure; it counts as having found nothing.
    virtual void CheckFailed(const std::exception& failure) = 0;
    // The system lacks Direct3D 11: install anyway?
    virtual bool InstallWithoutDirect3D11() = 0;
    // Detection found no such directory.
    virtual void DirectoryNotFound(ModDirectory directory) = 0;
    // path does not look like such a directory: use it anyway?
    virtual bool UseDoubtfulDirectory(ModDirectory directory, const std::filesystem::path& path) = 0;
    // The game runs from the chosen directory: look again (true) or stop?
    virtual bool RetryWhileGameRuns() = 0;
    // Wine runs in the game's prefix: look again (true) or stop?
    virtual bool RetryWhileWineRuns() = 0;
    // The game's folder and the documents folder lie in two different Wine
    // prefixes: go on with both (true) or stop?
    virtual bool UseTwoWinePrefixes(const std::filesystem::path& gamePrefix,
                                    const std::filesystem::path& documentsPrefix) = 0;
};

// Runs a check; one that raises is told through questions and counts as
// fallback, so the steps go on as if nothing was found.
template <typename Result, typename Call> Result Checked(Call call, Result fallback, PreRunQuestions& questions)
{
    try
    {
        return call();
    }
    catch (const std::exception& failure)
    {
        questions.CheckFailed(failure);
        return fallback;
    }
}

// The very first step: true unless an installation was started from a folder
// (payloadDirectory) that lacks the mod's files; then questions is told, and
// nothing else is asked. An uninstallation needs no payload.
bool PayloadPresent(const platform::FileSystem& system, Procedure procedure,
                    const std::filesystem::path& payloadDirectory, PreRunQuestions& questions);

// The next step: false when the procedure is not to go on. Only an install
// needs Direct3D 11; a check that fails counts as no support, so the user
// still decides.
bool SystemReady(const platform::Platform& system, Procedure procedure, PreRunQuestions& questions);

// The directory found where the game keeps it; told to questions when none is.
std::optional<std::filesystem::path> DetectDirectory(const platform::Platform& system, ModDirectory directory,
                                                     PreRunQuestions& questions);

// Whether path is taken for directory: it looks like one, or the user takes
// it anyway.
bool AcceptDirectory(const platform::FileSystem& system, ModDirectory directory, const std::filesystem::path& path,
                     PreRunQuestions& questions);

// Whether the run goes on with these two folders: true when they do not lie
// in two different Wine prefixes (the documents of one prefix's game are not
// the other's), or when the user takes them anyway.
bool OneWinePrefix(const platform::FileSystem& system, const std::filesystem::path& gameDirectory,
                   const std::filesystem::path& documentsDirectory, PreRunQuestions& questions);

// The last step: true once neither the game (run from gameDirectory) nor
// Wine in its prefix runs, false when the user stops. A running game holds
// the files the procedure replaces or removes; a running Wine writes its
// registry back over the procedure's change. A check that fails counts as
// nothing running.
bool NothingRunning(const platform::Platform& system, const std::filesystem::path& gameDirectory,
                    PreRunQuestions& questions);

} // namespace engine
