/*
 * Runs WarnAboutLaunchOptions against a Steam folder built in a temporary directory and compares
 * what it logs with the warnings expected. Each row of LaunchCases holds the text of one account's
 * localconfig.vdf and its warnings; the fixture lays out the library, the manifest and the
 * accounts before the test body makes the call. A separate test checks which game folder the
 * options are looked up for.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "RecordingLogger.h"
#include "SteamTree.h"
#include "TempDir.h"
#include "game/LaunchOptions.h"

using namespace engine;

namespace fs = std::filesystem;
using Lines = std::vector<RecordingLogger::Line>;

namespace
{
// localconfig.vdf as Steam writes it, with the game's launch options.
std::string LocalConfig(const std::string& quotedOptions)
{
    // quotedOptions goes in as it is, so the caller supplies the surrounding quotes and the file's
    // own escapes. App 570 holds PROTON_USE_WINED3D=1 in every text built here: a reader that
    // mixed up the apps would warn even in the rows that expect silence.
    return "\"UserLocalConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"Valve\"\n\t\t{\n\t\t\t\"Steam\"\n\t\t\t{\n"
           "\t\t\t\t\"apps\"\n\t\t\t\t{\n"
           "\t\t\t\t\t\"570\"\n\t\t\t\t\t{\n\t\t\t\t\t\t\"LaunchOptions\"\t\t\"PROTON_USE_WINED3D=1 %command%\"\n"
           "\t\t\t\t\t}\n"
           "\t\t\t\t\t\"1222670\"\n\t\t\t\t\t{\n\t\t\t\t\t\t\"LastPlayed\"\t\t\"1700000000\"\n"
           "\t\t\t\t\t\t\"LaunchOptions\"\t\t" +
           quotedOptions +
           "\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
}

const char* const WineD3DWarning = "The game's launch options in Steam hold PROTON_USE_WINED3D=1, which makes Proton "
                                   "load Wine's own d3d11.dll instead of the mod's: remove PROTON_USE_WINED3D=1 "
                                   "from them.";

std::string OverridesWarning(const std::string& option)
{
    return "The game's launch options in Steam hold " + option +
           ", which makes Wine load its own d3d11.dll (or none) instead of the mod's: remove d3d11 from it, or the "
           "whole option.";
}

struct LaunchCase
{
    const char* name;
    std::string localConfig;
    std::vector<std::string> warnings;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LaunchCase. Failures then show the row's name.
void PrintTo(const LaunchCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::string WithWineD3D = LocalConfig(R"("PROTON_USE_WINED3D=1 %command%")");

// WithWineD3D must be defined above this table, because both are initialised at run time in the
// order they appear. Warnings are listed in the order they are logged: in DisabledAndWineD3D the
// override comes before PROTON_USE_WINED3D. An override counts when d3d11 is set to b alone or to
// nothing, while n,b still tries the native DLL first and passes. Truncated drops 12 characters,
// which takes the last four closing braces but leaves the option itself whole, and still expects
// no warning.
const LaunchCase LaunchCases[] = {
    {"WineD3D", WithWineD3D, {WineD3DWarning}},
    {"BuiltInOverride", LocalConfig(R"("WINEDLLOVERRIDES=\"dxgi,d3d11=b;winhttp=n,b\" %command% -windowed")"),
     {OverridesWarning("WINEDLLOVERRIDES=\"dxgi,d3d11=b;winhttp=n,b\"")}},
    {"DisabledAndWineD3D", LocalConfig(R"("WINEDLLOVERRIDES='d3d11.dll=' PROTON_USE_WINED3D=1 %command%")"),
     {OverridesWarning("WINEDLLOVERRIDES='d3d11.dll='"), WineD3DWarning}},
    {"NativeOverride", LocalConfig(R"("WINEDLLOVERRIDES=\"d3d11=n,b\" PROTON_USE_WINED3D=0 %command%")"), {}},
    {"OtherDllsOnly", LocalConfig(R"("WINEDLLOVERRIDES=d3d11x=b;dxgi=b DXVK_HUD=1 %command%")"), {}},
    {"AfterTheCommand", LocalConfig(R"("%command% PROTON_USE_WINED3D=1")"), {}},
    {"NoCommandAtAll", LocalConfig(R"("PROTON_USE_WINED3D=1 -windowed")"), {}},
    {"NoOptions", LocalConfig(R"("")"), {}},
    {"Malformed", "\"UserLocalConfigStore\"\n{\n\t\"apps\" { \"1222670\" { \"LaunchOptions\" PROTON_USE_WINED3D=1 } }\n}\n",
     {}},
    {"Truncated", WithWineD3D.substr(0, WithWineD3D.size() - 12), {}},
    {"Empty", "", {}},
};

class LaunchOptionsCases : public testing::TestWithParam<LaunchCase>
{
protected:
    LaunchOptionsCases()
        : steam(temp.path() / "Steam"), game(steam / "steamapps" / "common" / "The Sims 4")
    {
        platform.steamFolders = {steam};
        WriteLibraryFolders(steam, LibraryFoldersText({{steam, {"1222670"}}}));
        WriteManifest(steam, "1222670", "The Sims 4");
        fs::create_directories(game / "Game" / "Bin");
        // An account that never set options for the game, and one that did.
        WriteFile(steam / "userdata" / "11" / "config" / "localconfig.vdf", LocalConfig(R"("-novid")"));
        // An empty text means the second account gets no localconfig.vdf, rather than an empty
        // one.
        if (!GetParam().localConfig.empty())
            WriteFile(steam / "userdata" / "1234567" / "config" / "localconfig.vdf", GetParam().localConfig);
    }

    // Declared ahead of steam and game, whose initialisers use its path; members are initialised
    // in the order of declaration.
    TempDir temp;
    FakePlatform platform;
    RecordingLogger log;
    const fs::path steam, game;
};

TEST_P(LaunchOptionsCases, WarnAboutEveryOptionThatKeepsTheModOut)
{
    WarnAboutLaunchOptions(platform, game, &log);
    Lines expected;
    for (const std::string& warning : GetParam().warnings)
        expected.push_back(Warning(warning));
    EXPECT_EQ(log.lines, expected);
}

INSTANTIATE_TEST_SUITE_P(LocalConfig, LaunchOptionsCases, testing::ValuesIn(LaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchOptions, OnlyTheGameFoundThroughSteamIsAskedAbout)
{
    TempDir temp;
    FakePlatform platform;
    RecordingLogger log;
    const fs::path steam = temp.path() / "Steam";
    platform.steamFolders = {steam};
    WriteLibraryFolders(steam, LibraryFoldersText({{steam, {"1222670"}}}));
    WriteManifest(steam, "1222670", "The Sims 4");
    WriteFile(steam / "userdata" / "1" / "config" / "localconfig.vdf", WithWineD3D);
    const fs::path elsewhere = temp.path() / "Games" / "The Sims 4";
    fs::create_directories(elsewhere);
    fs::create_directories(steam / "steamapps" / "common" / "The Sims 4");

    WarnAboutLaunchOptions(platform, elsewhere, &log);
    EXPECT_TRUE(log.lines.empty());
    // The extra "." checks that the folder is matched by place, not by spelling. The log isn't
    // cleared between the calls, so exactly one line is expected in total.
    WarnAboutLaunchOptions(platform, steam / "steamapps" / "common" / "." / "The Sims 4", &log);
    EXPECT_EQ(log.lines, Lines({Warning(WineD3DWarning)}));
}
} // namespace
