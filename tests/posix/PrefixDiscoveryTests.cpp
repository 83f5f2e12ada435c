// Game discovery through the native platform on real trees: the registry
// value as Wine writes it into system.reg, in the native view and in the
// 32-bit one, mapped onto the prefix's drives; the Steam libraries below the
// home folder; and the drive scan when none of them names the game.
#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "SteamTree.h"
#include "TestPrefix.h"
#include "game/GameLocations.h"
#include "launchers/SteamLibraries.h"
#include "platform/Platform.h"
#include "procedures/WinePrefixOfRun.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
const std::string GameKeyLine = "[Software\\\\Maxis\\\\The Sims 4] 1700000000\n";
// The same key as 32-bit programs write it into a 64-bit prefix.
const std::string GameKey32Line = "[Software\\\\Wow6432Node\\\\Maxis\\\\The Sims 4] 1700000000\n";
const std::string GameAppId = "1222670";
const std::string OtherAppId = "70";

void MakeGame(const fs::path& directory)
{
    WriteFile(directory / "Game" / "Bin" / "TS4_x64.exe", "MZ");
}

fs::path GameIn(const fs::path& library)
{
    return library / "steamapps" / "common" / "The Sims 4";
}

// The native platform as it is made in environment.
std::unique_ptr<platform::Platform> NativePlatformFor(const ScopedEnvironment::Values& environment)
{
    const ScopedEnvironment scoped(environment);
    return platform::CreateNativePlatform();
}

// A prefix with drives C: and Z: whose C: holds the game where the drive scan
// looks third ("Games\The Sims 4\"), and the native platform made for it.
class PrefixDiscovery : public testing::Test
{
protected:
    PrefixDiscovery()
    {
        WriteFile(m_prefix.Root() / "drive_c" / "Games" / "The Sims 4" / "Game" / "Bin" / "TS4_x64.exe", "MZ");
    }

    // Writes system.reg with "Install Dir" set to text, escaped as in the file.
    void SetInstallDir(const std::string& escapedText) const
    {
        m_prefix.WriteRegistry("system.reg", GameKeyLine + "\"Install Dir\"=\"" + escapedText + "\"\n");
    }

    fs::path FoundByTheDriveScan() const { return OnDriveC("Games/The Sims 4/"); }

    // Where a path on drive C: (written with slashes) is found through the prefix.
    fs::path OnDriveC(const std::string& rest) const
    {
        return fs::path((m_prefix.Root() / "dosdevices" / "c:").string() + "/" + rest);
    }

    fs::path NativeSteam() const { return m_home / ".local" / "share" / "Steam"; }

    // Steam's own folder holds another game; the game lies in a second library
    // elsewhere (another disk, an SD card).
    void InstallWithSteamInASecondLibrary() const
    {
        WriteLibraryFolders(NativeSteam(), LibraryFoldersText({{NativeSteam(), {OtherAppId}},
                                                               {m_card.path(), {OtherAppId, GameAppId}}}));
        WriteManifest(NativeSteam(), OtherAppId, "Other Game");
        WriteManifest(m_card.path(), GameAppId, "The Sims 4");
        MakeGame(GameIn(m_card.path()));
    }

    const TestPrefix m_prefix;
    const TempDir m_home;
    const TempDir m_card;
    const std::unique_ptr<platform::Platform> m_platform{NativePlatformFor(
        {{"WINEPREFIX", m_prefix.Root().string()}, {"HOME", m_home.path().string()}, {"USER", "alice"}})};
};

TEST_F(PrefixDiscovery, RegistryValueIsMappedOntoThePrefixsDrive)
{
    SetInstallDir("C:\\\\Program Files\\\\EA Games\\\\The Sims 4\\\\");
    EXPECT_EQ(FindGameDirectory(*m_platform),
              fs::path((m_prefix.Root() / "dosdevices" / "c:").string() + "/Program Files/EA Games/The Sims 4/"));
}

// ".." never climbs above the drive's root, as on Windows: the value cannot
// lead out of the prefix into the host's own folders.
TEST_F(PrefixDiscovery, DotDotStopsAtTheDrivesRoot)
{
    SetInstallDir("C:\\\\..\\\\..\\\\..\\\\..\\\\..\\\\..\\\\..\\\\..\\\\etc");
    const auto found = FindGameDirectory(*m_platform);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, m_prefix.Root() / "dosdevices" / "c:" / "etc");
    EXPECT_NE(fs::weakly_canonical(*found), fs::path("/etc"));
}

struct NoFolderCase
{
    const char* name;
    std::string escapedText; // as system.reg holds it
};

void PrintTo(const NoFolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class RegistryValueNamingNoFolder : public PrefixDiscovery, public testing::WithParamInterface<NoFolderCase>
{
};

// Text that is no path, or no full Windows path, is not found, and the drives
// are scanned as for a missing value.
TEST_P(RegistryValueNamingNoFolder, LeavesItToTheDriveScan)
{
    SetInstallDir(GetParam().escapedText);
    EXPECT_EQ(FindGameDirectoryInRegistry(*m_platform), std::nullopt);
    EXPECT_EQ(FindGameDirectory(*m_platform), FoundByTheDriveScan());
}

INSTANTIATE_TEST_SUITE_P(
    PrefixDiscovery, RegistryValueNamingNoFolder,
    testing::Values(NoFolderCase{"LoneSurrogate", "C:\\\\Games\\\\\\xd800"}, // Wine's form of a lone U+D800
                    NoFolderCase{"LoneSurrogateMidText", "C:\\\\Ga\\xdc00mes\\\\The Sims 4"},
                    NoFolderCase{"UnixPath", "/etc"},
                    NoFolderCase{"Relative", "Games\\\\Sims"},
                    NoFolderCase{"RootedWithoutDrive", "\\\\Games\\\\The Sims 4"},
                    NoFolderCase{"Unc", "\\\\\\\\server\\\\share\\\\The Sims 4"},
                    NoFolderCase{"DriveRelative", "C:Games\\\\The Sims 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// Launchers of the 32-bit era registered the game in the 32-bit view, which
// Wine keeps below Software\\Wow6432Node.
TEST_F(PrefixDiscovery, The32BitViewIsTriedWhenTheNativeViewHasNoValue)
{
    MakeGame(m_prefix.Root() / "drive_c" / "Sims32");
    m_prefix.WriteRegistry("system.reg", GameKey32Line + "\"Install Dir\"=\"C:\\\\Sims32\\\\\"\n");

    EXPECT_EQ(FindGameDirectoryInRegistry(*m_platform), std::nullopt);
    EXPECT_EQ(FindGameDirectory(*m_platform), OnDriveC("Sims32/"));
}

TEST_F(PrefixDiscovery, TheNativeViewComesBeforeThe32BitView)
{
    MakeGame(m_prefix.Root() / "drive_c" / "Sims32");
    m_prefix.WriteRegistry("system.reg", GameKeyLine + "\"Install Dir\"=\"C:\\\\Nowhere\\\\\"\n\n" + GameKey32Line +
                                             "\"Install Dir\"=\"C:\\\\Sims32\\\\\"\n");
    EXPECT_EQ(FindGameDirectory(*m_platform), OnDriveC("Nowhere/")); // taken as it stands, as before
}

// Unlike the native value, the 32-bit one counts only when it names a folder
// that holds the game; otherwise the drives are scanned as before.
TEST_F(PrefixDiscovery, The32BitValueCountsOnlyWhenItNamesTheGame)
{
    m_prefix.MakeDirectory("drive_c/Empty");
    for (const std::string escapedText : {"C:\\\\Empty\\\\", "", "Games\\\\The Sims 4", "\\\\Games\\\\The Sims 4",
                                          "C:\\\\Games\\\\\\xd800"})
    {
        SCOPED_TRACE(escapedText);
        m_prefix.WriteRegistry("system.reg", GameKey32Line + "\"Install Dir\"=\"" + escapedText + "\"\n");
        EXPECT_EQ(FindGameDirectory(*m_platform), FoundByTheDriveScan());
    }
}

TEST_F(PrefixDiscovery, The32BitViewComesBeforeSteam)
{
    InstallWithSteamInASecondLibrary();
    MakeGame(m_prefix.Root() / "drive_c" / "Sims32");
    m_prefix.WriteRegistry("system.reg", GameKey32Line + "\"Install Dir\"=\"C:\\\\Sims32\"\n");
    EXPECT_EQ(FindGameDirectory(*m_platform), OnDriveC("Sims32"));
}

TEST_F(PrefixDiscovery, SteamsLibrariesComeBeforeTheDriveScan)
{
    InstallWithSteamInASecondLibrary();
    EXPECT_EQ(FindGameDirectory(*m_platform), GameIn(m_card.path()));
}

TEST_F(PrefixDiscovery, TheFlatpakSteamIsLookedIntoToo)
{
    const fs::path flatpak = m_home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam";
    WriteLibraryFolders(flatpak, LibraryFoldersText({{flatpak, {GameAppId}}}));
    WriteManifest(flatpak, GameAppId, "The Sims 4");
    MakeGame(GameIn(flatpak));
    EXPECT_EQ(FindGameDirectory(*m_platform), GameIn(flatpak));
}

// Steam files that cannot be read, or that lead to no game, leave it to the
// drive scan, as if there were no Steam.
TEST_F(PrefixDiscovery, SteamFilesThatLeadToNoGameLeaveItToTheDriveScan)
{
    const std::string listing =
        LibraryFoldersText({{NativeSteam(), {OtherAppId}}, {m_card.path(), {OtherAppId, GameAppId}}});
    const std::string manifest = ManifestText(GameAppId, "\t\"installdir\"\t\t\"The Sims 4\"\n");
    const struct
    {
        const char* name;
        std::string libraryFolders;
        std::string manifest;
        bool gameInstalled;
    } cases[] = {
        {"malformed library list", "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t" + VdfString(m_card.path()) +
                                       "\n\t\t\"apps\" { \"1222670\" \"1\" }\n\t\"label\"\n\t}\n}\n",
         manifest, true},
        {"truncated library list", listing.substr(0, listing.size() / 2), manifest, true},
        {"manifest without installdir", listing, ManifestText(GameAppId, ""), true},
        {"truncated manifest", listing, manifest.substr(0, manifest.size() - 3), true},
        {"manifest naming a folder without the game", listing, manifest, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_card / "steamapps");
        WriteLibraryFolders(NativeSteam(), c.libraryFolders);
        WriteFile(m_card / "steamapps" / ("appmanifest_" + GameAppId + ".acf"), c.manifest);
        if (c.gameInstalled)
            MakeGame(GameIn(m_card.path()));
        EXPECT_EQ(FindGameDirectory(*m_platform), FoundByTheDriveScan());
    }
}

// On a Steam Deck with the game on the SD card, Steam keeps the game's Proton
// prefix on the card as well: without WINEPREFIX, the game and its documents
// are found there, even when the Steam folder still holds an older prefix.
TEST(SteamDeckDiscovery, TheGameAndItsPrefixAreFoundInTheLibraryThatHoldsThem)
{
    const TempDir home;
    const TempDir card;
    const fs::path steam = home / ".local" / "share" / "Steam";
    WriteLibraryFolders(steam, LibraryFoldersText({{steam, {}}, {card.path(), {GameAppId}}}));
    WriteManifest(card.path(), GameAppId, "The Sims 4");
    MakeGame(GameIn(card.path()));
    fs::create_directories(SteamProtonPrefix(steam, GameAppId) / "drive_c" / "users" / "steamuser" / "Documents");
    const fs::path prefix = SteamProtonPrefix(card.path(), GameAppId);
    const fs::path documents =
        prefix / "drive_c" / "users" / "steamuser" / "Documents" / "Electronic Arts" / "The Sims 4";
    fs::create_directories(documents / "Mods");
    WriteFile(documents / "Options.ini", "[options]\n");

    const ScopedEnvironment environment({{"WINEPREFIX", std::nullopt},
                                         {"HOME", home.path().string()},
                                         {"USER", "deck"},
                                         {"LANG", "en_US.UTF-8"},
                                         {"LC_ALL", std::nullopt},
                                         {"LC_MESSAGES", std::nullopt}});
    const auto deck = platform::CreateNativePlatform();
    // As a run settles its prefix when no folder is given.
    WinePrefixOfRun run(*deck);
    run.FollowGame(std::nullopt);

    EXPECT_EQ(run.Folder(), prefix);
    EXPECT_EQ(FindGameDirectory(run.RunPlatform()), GameIn(card.path()));
    EXPECT_EQ(FindDocumentsDirectory(run.RunPlatform()), documents);
}

} // namespace
