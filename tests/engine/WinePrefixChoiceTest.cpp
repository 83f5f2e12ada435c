// The Wine prefix a run starts in off Windows, chosen from WINEPREFIX, the
// game's Proton prefix in Steam's libraries, and ~/.wine (the launchers'
// prefixes: tests/posix/LauncherPrefixesTests.cpp).
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "SteamTree.h"
#include "TempDir.h"
#include "game/WinePrefixChoice.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// The choice as the native platform makes it: Steam's files read by the system's own file operations.
fs::path Choose(const std::optional<std::string>& winePrefix, const fs::path& home)
{
    return ChooseWinePrefix(platform::FileSystem(), winePrefix, home);
}

const std::string SteamPrefix = ".steam/steam/steamapps/compatdata/1222670/pfx";
const std::string LocalSteamPrefix = ".local/share/Steam/steamapps/compatdata/1222670/pfx";
const std::string FlatpakSteamPrefix =
    ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/1222670/pfx";

struct PrefixChoice
{
    const char* name;
    std::optional<std::string> winePrefix; // relative to home; "" is an empty WINEPREFIX
    std::vector<std::string> existing;     // directories below home
    std::string expected;                  // relative to home
};

class WinePrefixChoice : public testing::TestWithParam<PrefixChoice>
{
};

TEST_P(WinePrefixChoice, FollowsWineprefixThenSteamThenDotWine)
{
    const auto& c = GetParam();
    const TempDir home;
    for (const auto& directory : c.existing)
        fs::create_directories(home / directory);
    std::optional<std::string> winePrefix = c.winePrefix;
    if (winePrefix && !winePrefix->empty())
        winePrefix = (home / *winePrefix).string();
    EXPECT_EQ(Choose(winePrefix, home.path()), home / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    WinePrefix, WinePrefixChoice,
    testing::Values(PrefixChoice{"WineprefixWins", "custom", {SteamPrefix, LocalSteamPrefix, ".wine"}, "custom"},
                    PrefixChoice{"WineprefixNeedNotExist", "custom", {SteamPrefix}, "custom"},
                    PrefixChoice{"EmptyWineprefixIsUnset", "", {LocalSteamPrefix}, LocalSteamPrefix},
                    PrefixChoice{"DotSteamBeforeLocalShare", std::nullopt, {SteamPrefix, LocalSteamPrefix}, SteamPrefix},
                    PrefixChoice{"LocalShareSteam", std::nullopt, {LocalSteamPrefix, ".wine"}, LocalSteamPrefix},
                    PrefixChoice{"FlatpakSteam", std::nullopt, {FlatpakSteamPrefix, ".wine"}, FlatpakSteamPrefix},
                    PrefixChoice{"LocalShareBeforeFlatpak", std::nullopt, {FlatpakSteamPrefix, LocalSteamPrefix},
                                 LocalSteamPrefix},
                    PrefixChoice{"OtherGamesPrefixIsNotUsed", std::nullopt,
                                 {".steam/steam/steamapps/compatdata/1222671/pfx"}, ".wine"},
                    PrefixChoice{"NothingGivesDotWine", std::nullopt, {}, ".wine"}),
    [](const auto& info) { return std::string(info.param.name); });

// Steam keeps a game's Proton prefix in the library that holds the game: on a
// Steam Deck with the game on the SD card, on the card.
TEST(WinePrefixChoiceWithLibraries, TheGamesPrefixIsInTheLibraryThatHoldsTheGame)
{
    const TempDir home;
    const fs::path steam = home / ".local" / "share" / "Steam";
    const fs::path card = home / "run" / "media" / "mmcblk0p1";
    const fs::path cardPrefix = card / "steamapps" / "compatdata" / "1222670" / "pfx";
    WriteLibraryFolders(steam, LibraryFoldersText({{steam, {"70"}}, {card, {"70", "1222670"}}}));
    WriteManifest(card, "1222670", "The Sims 4");
    fs::create_directories(cardPrefix);
    EXPECT_EQ(Choose(std::nullopt, home.path()), cardPrefix);

    // A prefix left in the Steam folder from before the game moved is not taken.
    fs::create_directories(home / LocalSteamPrefix);
    EXPECT_EQ(Choose(std::nullopt, home.path()), cardPrefix);
    // WINEPREFIX is looked into first; one without the game gives way to the
    // prefix that holds it.
    EXPECT_EQ(Choose((home / "custom").string(), home.path()), cardPrefix);

    // Without a prefix in the game's library, the Steam folder's counts as before.
    fs::remove_all(cardPrefix);
    EXPECT_EQ(Choose(std::nullopt, home.path()), home / LocalSteamPrefix);
}

// Steam's files are read through the file operations the choice is given, the
// seam's: those of a platform that serves them count, not the disk's.
TEST(WinePrefixChoiceWithLibraries, ReadsSteamsFilesThroughTheFilesItIsGiven)
{
    const TempDir home;
    const fs::path steam = home / ".local" / "share" / "Steam";
    const fs::path card = home / "run" / "media" / "mmcblk0p1";
    const fs::path cardPrefix = card / "steamapps" / "compatdata" / "1222670" / "pfx";
    fs::create_directories(steam);
    fs::create_directories(cardPrefix);
    FakePlatform served;
    served.servedFiles = {
        {steam / "steamapps" / "libraryfolders.vdf", LibraryFoldersText({{steam, {}}, {card, {"1222670"}}})},
        {card / "steamapps" / "appmanifest_1222670.acf",
         ManifestText("1222670", "\t\"installdir\"\t\t\"The Sims 4\"\n")},
    };

    EXPECT_EQ(ChooseWinePrefix(served, std::nullopt, home.path()), cardPrefix);
    EXPECT_EQ(Choose(std::nullopt, home.path()), home / ".wine"); // the disk holds no Steam files
}
} // namespace
