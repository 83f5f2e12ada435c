/*
 * Builds the paths of the game's two executables and asks the platform whether a program at those
 * paths, or Wine's server, is running; no answer is kept between calls.
 */
#include "game/RunningGame.h"

#include "game/GameLocations.h"
#include "platform/Platform.h"

namespace engine
{

namespace
{
const char* const DirectX9ExecutableName = "TS4_DX9_x64.exe";
} // namespace

std::vector<std::filesystem::path> GameExecutables(const std::filesystem::path& gameDirectory)
{
    const std::filesystem::path gameBin = gameDirectory / GameBinSubdirectory;
    // The disk is not consulted, so either path may name a missing file.
    return {gameBin / GameExecutableName, gameBin / DirectX9ExecutableName};
}

bool IsGameRunning(const platform::Platform& system, const std::filesystem::path& gameDirectory)
{
    return system.IsProgramRunning(GameExecutables(gameDirectory));
}

bool IsWineRunning(const platform::Platform& system)
{
    return system.IsWineServerRunning();
}

} // namespace engine
