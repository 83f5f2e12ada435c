/*
 * Puts checks of the payload, the platform and the two directories to work before a procedure,
 * turning each answer into a bool or path the front-end acts on. Most checks run inside Checked,
 * which turns an exception into the fallback given here; PreRunQuestions then hears of the problem
 * or decides whether to go on.
 */
#include "procedures/PreRunSteps.h"

#include "base/PathText.h"
#include "game/GameLocations.h"
#include "game/PayloadCheck.h"
#include "game/PlatformChecks.h"
#include "game/RunningGame.h"
#include "procedures/WinePrefixOfRun.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
// Where each directory is looked for, and what it must look like.
struct DirectoryRules
{
    std::optional<fs::path> (*detect)(const platform::Platform&);
    bool (*isValid)(const platform::FileSystem&, const fs::path&);
};

// Every value other than Game gets the documents rules, so a new ModDirectory value needs its own
// branch here.
DirectoryRules RulesOf(ModDirectory directory)
{
    if (directory == ModDirectory::Game)
        return {&FindGameDirectory, &IsValidGameDirectory};
    return {&FindDocumentsDirectory, &IsValidDocumentsDirectory};
}
} // namespace

bool PayloadPresent(const platform::FileSystem& system, Procedure procedure, const fs::path& payloadDirectory,
                    PreRunQuestions& questions)
{
    // An uninstallation short-circuits before the disk is asked. When the check raises, questions
    // hears CheckFailed first and then PayloadMissing, since the fallback is false.
    if (procedure != Procedure::Install ||
        Checked([&] { return HoldsPayload(system, payloadDirectory); }, false, questions))
        return true;
    questions.PayloadMissing(payloadDirectory);
    return false;
}

bool SystemReady(const platform::Platform& system, Procedure procedure, PreRunQuestions& questions)
{
    if (procedure != Procedure::Install || Checked([&] { return IsDirect3D11Supported(system); }, false, questions))
        return true;
    return questions.InstallWithoutDirect3D11();
}

std::optional<fs::path> DetectDirectory(const platform::Platform& system, ModDirectory directory,
                                        PreRunQuestions& questions)
{
    const auto detect = RulesOf(directory).detect;
    // The fallback is an empty path, so a detection that raises is also reported as
    // DirectoryNotFound.
    const auto found = Checked([&] { return detect(system); }, std::optional<fs::path>(), questions);
    if (!found)
        questions.DirectoryNotFound(directory);
    return found;
}

bool AcceptDirectory(const platform::FileSystem& system, ModDirectory directory, const fs::path& path,
                     PreRunQuestions& questions)
{
    const auto isValid = RulesOf(directory).isValid;
    // The user is asked only when the path fails the check or the check raises; a yes then
    // overrides either.
    return Checked([&] { return isValid(system, path); }, false, questions) ||
           questions.UseDoubtfulDirectory(directory, path);
}

bool OneWinePrefix(const platform::FileSystem& system, const fs::path& gameDirectory,
                   const fs::path& documentsDirectory, PreRunQuestions& questions)
{
    const auto gamePrefix = WinePrefixHolding(system, gameDirectory);
    const auto documentsPrefix = WinePrefixHolding(system, documentsDirectory);
    // Two prefixes must be known before they can differ: a folder in none raises no question. This
    // order also keeps the dereferences valid.
    if (!gamePrefix || !documentsPrefix || system.IsSameFolder(*gamePrefix, *documentsPrefix))
        return true;
    return questions.UseTwoWinePrefixes(*gamePrefix, *documentsPrefix);
}

bool NothingRunning(const platform::Platform& system, const fs::path& gameDirectory, PreRunQuestions& questions)
{
    // Each retry runs the check afresh. The fallback false ends the loop, so a check that keeps
    // raising cannot trap the user in it.
    while (Checked([&] { return IsGameRunning(system, gameDirectory); }, false, questions))
        if (!questions.RetryWhileGameRuns())
            return false;
    while (Checked([&] { return IsWineRunning(system); }, false, questions))
        if (!questions.RetryWhileWineRuns())
            return false;
    return true;
}

} // namespace engine
