/*
 * Builds small Steam installs under a temporary directory and checks which libraries, and which
 * game folder, are found in them. A test writes a library list and app manifests, then reads them
 * back through ReadSteamLibraries, ReadSteamAppFolder or FindSteamAppFolders. The list decides
 * which libraries are looked into, and the manifest inside a library names the game's folder
 * there. Input that cannot be used leads to a smaller answer, at the least an empty one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "MakeLink.h"
#include "SteamTree.h"
#include "TempDir.h"
#include "launchers/SteamLibraries.h"
#include "launchers/SteamVdf.h"
#include "platform/Platform.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// App ids are text because they serve as keys in the library list and as part of file names, as in
// appmanifest_1222670.acf.
const std::string GameAppId = "1222670";
const std::string OtherAppId = "70";

// What the engine reads Steam's files through: the system's own file
// operations.
const platform::FileSystem& Files()
{
    // Made at the first call and kept until the program ends, so the reference handed out stays
    // valid in every test.
    static const platform::FileSystem files;
    return files;
}

// Keeps the order and any repeats, so comparing the result with a list checks both of these as
// well as which folders are there.
std::vector<fs::path> Folders(const std::vector<SteamLibrary>& libraries)
{
    std::vector<fs::path> folders;
    for (const auto& library : libraries)
        folders.push_back(library.folder);
    return folders;
}

// The test framework makes a new fixture for each test, so every test starts with its own two
// libraries, each holding an empty steamapps folder and no library list yet.
class SteamLibrariesTest : public ::testing::Test
{
protected:
    SteamLibrariesTest()
    {
        fs::create_directories(steam / "steamapps");
        fs::create_directories(second / "steamapps");
    }

    // The folder expected for a manifest whose installdir is "The Sims 4": that name is looked for
    // under steamapps/common of the same library.
    fs::path GameIn(const fs::path& library) const { return library / "steamapps" / "common" / "The Sims 4"; }

    // Steam's own folder holds another game; the game lies in the second library.
    void MakeTwoLibrariesWithTheGameInTheSecond()
    {
        // The other game is listed in both libraries, so only the game's own id can tell them
        // apart.
        WriteLibraryFolders(steam, LibraryFoldersText({{steam, {OtherAppId}}, {second, {OtherAppId, GameAppId}}}));
        WriteManifest(steam, OtherAppId, "Other Game");
        WriteManifest(second, GameAppId, "The Sims 4");
    }

    // Must stay declared before the two paths below: members are initialised in the order of
    // declaration, and both paths are built from it.
    TempDir temp;
    const fs::path steam = temp / "home" / ".local" / "share" / "Steam";
    const fs::path second = temp / "mnt" / "games" / "SteamLibrary";
};
} // namespace

TEST_F(SteamLibrariesTest, FindsTheGameInTheSecondLibrary)
{
    MakeTwoLibrariesWithTheGameInTheSecond();

    EXPECT_EQ(Folders(ReadSteamLibraries(Files(), steam)), (std::vector<fs::path>{steam, second}));
    const auto found = FindSteamAppFolders(Files(), {steam}, GameAppId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].library, second);
    EXPECT_EQ(found[0].folder, GameIn(second));
    // The prefix belongs to the library that holds the game, here the second one, not to the Steam
    // folder the search began from.
    EXPECT_EQ(SteamProtonPrefix(found[0].library, GameAppId), second / "steamapps" / "compatdata" / GameAppId / "pfx");
}

TEST_F(SteamLibrariesTest, ALibraryWhoseListLeavesTheGameOutIsNotLookedInto)
{
    MakeTwoLibrariesWithTheGameInTheSecond();
    WriteManifest(steam, GameAppId, "Left Over"); // the list says the Steam folder does not hold the game

    const auto found = FindSteamAppFolders(Files(), {steam}, GameAppId);
    // Both libraries now have a manifest for the game. A single result shows that the app list is
    // asked before the manifest.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].folder, GameIn(second));
}

TEST_F(SteamLibrariesTest, TheSteamFolderComesFirstAndEachLibraryOnce)
{
    // Listed last, and again through a link: still first, and once.
    if (!MakeLink(steam, temp / "steam-link", true))
        GTEST_SKIP() << "this system cannot make a link to a folder";
    // Three entries name two folders. The app list stands only on the entry that goes through the
    // link, so it reaches the Steam folder only if the two paths are known to be the same place.
    WriteLibraryFolders(steam, LibraryFoldersText({{second, {}}, {temp / "steam-link", {GameAppId}}, {second, {}}}));
    WriteManifest(steam, GameAppId, "The Sims 4");

    const auto libraries = ReadSteamLibraries(Files(), steam);
    ASSERT_EQ(Folders(libraries), (std::vector<fs::path>{steam, second}));
    // The Steam folder takes the app list of its own entry.
    ASSERT_TRUE(libraries[0].apps);
    EXPECT_EQ(*libraries[0].apps, std::vector<std::string>{GameAppId});
    ASSERT_EQ(FindSteamAppFolders(Files(), {steam}, GameAppId).size(), 1u);
}

TEST_F(SteamLibrariesTest, WithoutAUsableLibraryListOnlyTheSteamFolderCounts)
{
    const std::string listing = LibraryFoldersText({{steam, {}}, {second, {GameAppId}}});
    // An empty text stands for having no list at all: the loop then writes none.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no file", ""},
        {"malformed", "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\Steam\"\n\t}\n}\n"},
        {"truncated", listing.substr(0, listing.size() - 4)},
        {"unbalanced", listing + "}\n"},
        {"not a library list", "\"AppState\" { \"installdir\" \"x\" }"},
    };
    // The second library has a manifest too, so a list that was half believed would show up as a
    // wrong folder or a second result.
    WriteManifest(second, GameAppId, "The Sims 4");
    WriteManifest(steam, GameAppId, "The Sims 4");
    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE(name);
        // Clears away the list of the round before. In the first round there is nothing to remove,
        // which is no error.
        fs::remove(steam / "steamapps" / "libraryfolders.vdf");
        if (!text.empty())
            WriteLibraryFolders(steam, text);

        const auto libraries = ReadSteamLibraries(Files(), steam);
        ASSERT_EQ(Folders(libraries), std::vector<fs::path>{steam});
        // No app list means that nothing is known about the apps. A list that is present but lacks
        // the game would rule the library out instead.
        EXPECT_FALSE(libraries[0].apps);
        // With nothing listed, the Steam folder's manifest decides.
        const auto found = FindSteamAppFolders(Files(), {steam}, GameAppId);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].folder, GameIn(steam));
    }
}

TEST_F(SteamLibrariesTest, ALibraryListTooLargeToReadIsIgnored)
{
    std::string listing = LibraryFoldersText({{second, {GameAppId}}});
    // The padding is a comment, so the text stays well formed and its size is the only reason to
    // ignore it.
    listing += "//" + std::string(VdfMaxInputBytes, 'x') + "\n";
    WriteLibraryFolders(steam, listing);
    WriteManifest(second, GameAppId, "The Sims 4");

    EXPECT_EQ(Folders(ReadSteamLibraries(Files(), steam)), std::vector<fs::path>{steam});
}

#ifndef _WIN32
TEST_F(SteamLibrariesTest, AHugeLibraryListIsNotLoaded)
{
    // A terabyte that takes no disk space: loading it whole could only fail.
    WriteLibraryFolders(steam, LibraryFoldersText({{second, {GameAppId}}}));
    // 1 << 40 is 1,099,511,627,776 bytes. The shift needs the wide type, as 40 places are too many
    // for a 32-bit int.
    fs::resize_file(steam / "steamapps" / "libraryfolders.vdf", std::uintmax_t{1} << 40);

    EXPECT_EQ(Folders(ReadSteamLibraries(Files(), steam)), std::vector<fs::path>{steam});
}

TEST_F(SteamLibrariesTest, APipeInPlaceOfTheLibraryListIsNotOpened)
{
    // Opening a pipe nobody writes to would wait forever.
    ASSERT_EQ(mkfifo((steam / "steamapps" / "libraryfolders.vdf").c_str(), 0600), 0);
    // The manifest is a pipe as well, because without a list the search goes on to the Steam
    // folder's manifest.
    ASSERT_EQ(mkfifo((steam / "steamapps" / ("appmanifest_" + GameAppId + ".acf")).c_str(), 0600), 0);

    EXPECT_EQ(Folders(ReadSteamLibraries(Files(), steam)), std::vector<fs::path>{steam});
    EXPECT_TRUE(FindSteamAppFolders(Files(), {steam}, GameAppId).empty());
}
#endif

TEST_F(SteamLibrariesTest, OnlyAbsoluteLibraryPathsCount)
{
    const std::string relative = "SteamLibrary";
    // Four entries: a relative path, an empty path, no path, and an absolute one. The first three
    // are passed over one by one without spoiling the fourth.
    WriteLibraryFolders(steam, "\"libraryfolders\" { \"0\" { \"path\" \"" + relative +
                                   "\" } \"1\" { \"path\" \"\" } \"2\" { \"apps\" { } } \"3\" " +
                                   "{ \"path\" " + VdfString(second) + " } }");
    EXPECT_EQ(Folders(ReadSteamLibraries(Files(), steam)), (std::vector<fs::path>{steam, second}));
}

TEST_F(SteamLibrariesTest, ReadsTheOlderListWithoutAppLists)
{
    // Steam's earlier layout: settings and numbered paths side by side.
    WriteLibraryFolders(steam, "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1618000000\"\n"
                               "\t\"ContentStatsID\"\t\t\"-1234\"\n\t\"1\"\t\t" +
                                   VdfString(second) + "\n}\n");
    WriteManifest(second, GameAppId, "The Sims 4");

    const auto libraries = ReadSteamLibraries(Files(), steam);
    // The two settings beside the numbered path add no folders.
    ASSERT_EQ(Folders(libraries), (std::vector<fs::path>{steam, second}));
    // An entry that is only a path says nothing about apps, so the manifest in that library
    // decides.
    EXPECT_FALSE(libraries[1].apps);
    const auto found = FindSteamAppFolders(Files(), {steam}, GameAppId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].folder, GameIn(second));
}

TEST_F(SteamLibrariesTest, AManifestMustNameOnePlainFolder)
{
    // The installdir has to be a single folder name. Names such as "..." and ".. " are refused
    // too, since Windows drops dots and spaces at the end of a name. The doubled backslashes
    // inside the quoted values are escapes that each read as one.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"no installdir", ManifestText(GameAppId, "")},
        {"installdir is a block", ManifestText(GameAppId, "\t\"installdir\" { }\n")},
        {"empty", ManifestText(GameAppId, "\t\"installdir\"\t\t\"\"\n")},
        {"parent", ManifestText(GameAppId, "\t\"installdir\"\t\t\"..\"\n")},
        {"parent with dots", ManifestText(GameAppId, "\t\"installdir\"\t\t\"...\"\n")},
        {"parent with a space", ManifestText(GameAppId, "\t\"installdir\"\t\t\".. \"\n")},
        {"current", ManifestText(GameAppId, "\t\"installdir\"\t\t\".\"\n")},
        {"climbing", ManifestText(GameAppId, "\t\"installdir\"\t\t\"../../../etc\"\n")},
        {"climbing with backslashes", ManifestText(GameAppId, "\t\"installdir\"\t\t\"..\\\\..\\\\Windows\"\n")},
        {"subfolder", ManifestText(GameAppId, "\t\"installdir\"\t\t\"a/b\"\n")},
        {"absolute", ManifestText(GameAppId, "\t\"installdir\"\t\t\"/etc\"\n")},
        {"drive", ManifestText(GameAppId, "\t\"installdir\"\t\t\"C:\\\\Windows\"\n")},
        {"drive-relative", ManifestText(GameAppId, "\t\"installdir\"\t\t\"C:Windows\"\n")},
        {"another app's manifest", ManifestText(OtherAppId, "\t\"installdir\"\t\t\"The Sims 4\"\n")},
        {"truncated", ManifestText(GameAppId, "\t\"installdir\"\t\t\"The Sims 4\"\n").substr(0, 60)},
        {"no AppState", "\"installdir\"\t\t\"The Sims 4\"\n"},
    };
    // Both libraries claim the game, so the Steam folder is tried and refused before the second
    // library answers.
    WriteLibraryFolders(steam, LibraryFoldersText({{steam, {GameAppId}}, {second, {GameAppId}}}));
    WriteManifest(second, GameAppId, "The Sims 4");
    for (const auto& [name, text] : refused)
    {
        SCOPED_TRACE(name);
        WriteFile(steam / "steamapps" / ("appmanifest_" + GameAppId + ".acf"), text);

        EXPECT_FALSE(ReadSteamAppFolder(Files(), steam, GameAppId));
        // The library is skipped; the next one that holds the game still counts.
        const auto found = FindSteamAppFolders(Files(), {steam}, GameAppId);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].folder, GameIn(second));
    }
}

TEST_F(SteamLibrariesTest, AnAppIdThatIsNotANumberFindsNothing)
{
    // "appmanifest_1/../../x.acf" would be the Steam folder's x.acf.
    fs::create_directories(steam / "steamapps" / "appmanifest_1");
    // The folder appmanifest_1 has to exist for the climbing path to resolve on systems that walk
    // it part by part.
    WriteFile(steam / "x.acf", "\"AppState\" { \"installdir\" \"Elsewhere\" }");
    // The list names the same odd id, so the app list does not rule the library out here.
    WriteLibraryFolders(steam, LibraryFoldersText({{steam, {"1/../../x"}}}));

    EXPECT_FALSE(ReadSteamAppFolder(Files(), steam, "1/../../x"));
    EXPECT_TRUE(FindSteamAppFolders(Files(), {steam}, "1/../../x").empty());
    EXPECT_FALSE(ReadSteamAppFolder(Files(), steam, ""));
}

TEST_F(SteamLibrariesTest, ALibraryListedByTwoSteamFoldersIsReportedOnce)
{
    // A second Steam folder with a list of its own, which shares one library with the first.
    const fs::path flatpakSteam = temp / "home" / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam";
    MakeTwoLibrariesWithTheGameInTheSecond();
    WriteLibraryFolders(flatpakSteam, LibraryFoldersText({{flatpakSteam, {}}, {second, {GameAppId}}}));

    // Each Steam folder alone would lead to the second library, so repeats must be dropped across
    // the lists and not just within one.
    const auto found = FindSteamAppFolders(Files(), {steam, flatpakSteam}, GameAppId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].library, second);
}
