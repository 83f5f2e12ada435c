/*
 * Settles what must be known before a run begins: whether the payload and system will do, which
 * directories to use, whether both lie in one Wine prefix, and whether the game or Wine is
 * running. A step that finds no problem answers by itself; otherwise it turns to the questions
 * object, whose answer can let the run go on.
 */
#include "PreRunSteps.h"

#include "GameLocations.h"
#include "PathText.h"
#include "PayloadCheck.h"
#include "PlatformChecks.h"
#include "RunningGame.h"
#include "WinePrefixOfRun.h"

namespace fs = std::filesystem;

namespace
{
// Where each directory is looked for, and what it must look like.
struct DirectoryRules
{
    std::optional<fs::path> (*detect)();
    bool (*isValid)(const fs::path&);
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

bool PayloadPresent(Procedure procedure, const fs::path& payloadDirectory, PreRunQuestions& questions)
{
    // The procedure is compared first, so anything but an installation passes without the payload
    // being looked at.
    if (procedure != Procedure::Install || Checked([&] { return HoldsPayload(payloadDirectory); }, false, questions))
        return true;
    questions.PayloadMissing(payloadDirectory);
    return false;
}

bool SystemReady(Procedure procedure, PreRunQuestions& questions)
{
    if (procedure != Procedure::Install || Checked(&IsDirect3D11Supported, false, questions))
        return true;
    return questions.InstallWithoutDirect3D11();
}

std::optional<fs::path> DetectDirectory(ModDirectory directory, PreRunQuestions& questions)
{
    const auto found = Checked(RulesOf(directory).detect, std::optional<fs::path>(), questions);
    if (!found)
        questions.DirectoryNotFound(directory);
    return found;
}

bool AcceptDirectory(ModDirectory directory, const fs::path& path, PreRunQuestions& questions)
{
    const auto isValid = RulesOf(directory).isValid;
    return Checked([&] { return isValid(path); }, false, questions) || questions.UseDoubtfulDirectory(directory, path);
}

bool OneWinePrefix(const fs::path& gameDirectory, const fs::path& documentsDirectory, PreRunQuestions& questions)
{
    const auto gamePrefix = WinePrefixHolding(gameDirectory);
    const auto documentsPrefix = WinePrefixHolding(documentsDirectory);
    // Two prefixes can disagree only when both folders lie in one; a folder outside any prefix
    // passes without a question.
    if (!gamePrefix || !documentsPrefix || IsSameFolder(*gamePrefix, *documentsPrefix))
        return true;
    return questions.UseTwoWinePrefixes(*gamePrefix, *documentsPrefix);
}

bool NothingRunning(const fs::path& gameDirectory, PreRunQuestions& questions)
{
    // Each retry runs the check again, so agreeing to retry does not by itself get past a game
    // that is still running.
    while (Checked([&] { return IsGameRunning(gameDirectory); }, false, questions))
        if (!questions.RetryWhileGameRuns())
            return false;
    while (Checked(&IsWineRunning, false, questions))
        if (!questions.RetryWhileWineRuns())
            return false;
    return true;
}
