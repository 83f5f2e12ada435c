// The Steam folders below a Linux home folder, which the POSIX platform
// answers as this system's Steam folders.
#include <gtest/gtest.h>

#include "MakeLink.h"
#include "SteamTree.h"
#include "TempDir.h"
#include "launchers/SteamLibraries.h"
#include "platform/Platform.h"
#include "platform/posix/SteamFolders.h"

using namespace engine;

namespace fs = std::filesystem;
using platform::posix::SteamFoldersInHome;

namespace
{
const std::string GameAppId = "1222670";
} // namespace

TEST(SteamFoldersInHomeTest, FindsExistingSteamFoldersInOrderOnce)
{
    TempDir home;
    const fs::path native = home / ".local" / "share" / "Steam";
    const fs::path flatpak = home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam";
    EXPECT_TRUE(SteamFoldersInHome(home.path()).empty());

    fs::create_directories(flatpak);
    EXPECT_EQ(SteamFoldersInHome(home.path()), std::vector<fs::path>{flatpak});

    // ~/.steam/steam links to the native folder: the link is tried first, the folder not again.
    fs::create_directories(native);
    fs::create_directories(home / ".steam");
    if (!MakeLink(native, home / ".steam" / "steam", true))
        GTEST_SKIP() << "this system cannot make a link to a folder";
    EXPECT_EQ(SteamFoldersInHome(home.path()), (std::vector<fs::path>{home / ".steam" / "steam", flatpak}));

    // A link left dangling by an uninstalled Steam is no Steam folder.
    fs::remove_all(native);
    EXPECT_EQ(SteamFoldersInHome(home.path()), std::vector<fs::path>{flatpak});
}

TEST(SteamFoldersInHomeTest, FindsTheGameInAFlatpakSteam)
{
    TempDir home;
    const fs::path flatpak = home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam";
    const fs::path card = home / "media" / "sdcard";
    WriteLibraryFolders(flatpak, LibraryFoldersText({{flatpak, {}}, {card, {GameAppId}}}));
    WriteManifest(card, GameAppId, "The Sims 4");

    const auto found = FindSteamAppFolders(platform::FileSystem(), SteamFoldersInHome(home.path()), GameAppId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].folder, card / "steamapps" / "common" / "The Sims 4");
    EXPECT_EQ(SteamProtonPrefix(found[0].library, GameAppId), card / "steamapps" / "compatdata" / GameAppId / "pfx");
}
