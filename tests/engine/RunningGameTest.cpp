// The running-game check: which files the engine asks the platform about.

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "game/GameLocations.h"
#include "game/RunningGame.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// A relative path is enough, because the fake compares paths and no such folder has to exist.
const fs::path Game = fs::path("games") / "The Sims 4";

fs::path InGameBin(const char* name)
{
    return Game / GameBinSubdirectory / name;
}

TEST(RunningGameTest, AsksForBothExecutablesBesideEachOtherInGameBin)
{
    FakePlatform fake;
    EXPECT_FALSE(IsGameRunning(fake, Game));
    // One query must name both files, in this order, since vectors compare element by element.
    const std::vector<fs::path> expected{InGameBin("TS4_x64.exe"), InGameBin("TS4_DX9_x64.exe")};
    EXPECT_EQ(fake.calls.lastRunningProgramQuery, expected);
}

TEST(RunningGameTest, EitherExecutableRunningFromTheDirectoryCounts)
{
    struct Row
    {
        std::vector<fs::path> running;
        bool expected;
    };
    // The last two rows hold the right file name in the wrong folder, so a match by name alone
    // would fail them.
    const Row rows[] = {
        {{}, false},
        {{InGameBin("TS4_x64.exe")}, true},
        {{InGameBin("TS4_DX9_x64.exe")}, true},
        // The same game in another folder is not the game being changed.
        {{fs::path("elsewhere") / GameBinSubdirectory / "TS4_x64.exe"}, false},
        {{Game / "TS4_x64.exe"}, false},
    };
    for (const Row& row : rows)
    {
        FakePlatform fake;
        fake.runningPrograms = row.running;
        // The message is chosen by a test for an empty list, because running[0] does not exist in
        // the first row.
        EXPECT_EQ(IsGameRunning(fake, Game), row.expected) << (row.running.empty() ? "" : row.running[0].string());
    }
}
} // namespace
