#include <gtest/gtest.h>

#include "TestPrefix.h"
#include "platform/posix/WinePrefix.h"

namespace fs = std::filesystem;
using platform::posix::SelectWinePrefix;
using platform::posix::WinePrefix;

namespace
{
const std::string SteamPrefix = ".steam/steam/steamapps/compatdata/1222670/pfx";
const std::string LocalSteamPrefix = ".local/share/Steam/steamapps/compatdata/1222670/pfx";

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
    EXPECT_EQ(SelectWinePrefix(winePrefix, home.path()), home / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    WinePrefix, WinePrefixChoice,
    testing::Values(PrefixChoice{"WineprefixWins", "custom", {SteamPrefix, LocalSteamPrefix, ".wine"}, "custom"},
                    PrefixChoice{"WineprefixNeedNotExist", "custom", {SteamPrefix}, "custom"},
                    PrefixChoice{"EmptyWineprefixIsUnset", "", {LocalSteamPrefix}, LocalSteamPrefix},
                    PrefixChoice{"DotSteamBeforeLocalShare", std::nullopt, {SteamPrefix, LocalSteamPrefix}, SteamPrefix},
                    PrefixChoice{"LocalShareSteam", std::nullopt, {LocalSteamPrefix, ".wine"}, LocalSteamPrefix},
                    PrefixChoice{"OtherGamesPrefixIsNotUsed", std::nullopt,
                                 {".steam/steam/steamapps/compatdata/1222671/pfx"}, ".wine"},
                    PrefixChoice{"NothingGivesDotWine", std::nullopt, {}, ".wine"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WinePrefix, HostPathMapsDrivePathsIntoDosdevices)
{
    const WinePrefix prefix("/p", {});
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\users\\steamuser\\Documents", "/p/dosdevices/c:/users/steamuser/Documents"},
        {"E:\\Program Files/EA Games/The Sims 4/", "/p/dosdevices/e:/Program Files/EA Games/The Sims 4/"},
        {"D:\\Games\\The Sims 4\\", "/p/dosdevices/d:/Games/The Sims 4/"},
        {"z:/home/user", "/p/dosdevices/z:/home/user"},
        {"C:\\", "/p/dosdevices/c:/"},
        {"C:/", "/p/dosdevices/c:/"},
        // Not a drive path: returned as it came.
        {"/home/user/Documents", "/home/user/Documents"},
        {"C:", "C:"},
        {"C:relative\\file", "C:relative\\file"},
        {"1:\\x", "1:\\x"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"", ""},
    };
    for (const auto& [windowsPath, expected] : cases)
        EXPECT_EQ(prefix.HostPath(windowsPath).native(), expected) << windowsPath;
}

TEST(WinePrefix, HostPathReachesFilesThroughTheDriveLinks)
{
    const TestPrefix prefix;
    WriteFile(prefix.Root() / "drive_c" / "Program Files" / "game.exe", "MZ");
    const WinePrefix wine(prefix.Root(), {});
    EXPECT_TRUE(fs::is_regular_file(wine.HostPath("C:\\Program Files\\game.exe")));
    EXPECT_TRUE(fs::is_directory(wine.HostPath("Z:" + prefix.Root().string())));
}

TEST(WinePrefix, DriveMaskHoldsTheLettersOfDosdevices)
{
    const TestPrefix prefix;
    const auto games = prefix.MakeDirectory("games");
    prefix.AddDrive('e', games);
    prefix.AddDrive('f', prefix.Root() / "unplugged");
    fs::create_symlink("/dev/null", prefix.Root() / "dosdevices" / "c::");
    fs::create_symlink("/dev/null", prefix.Root() / "dosdevices" / "com1");
    fs::create_directory(prefix.Root() / "dosdevices" / "x");
    constexpr std::uint32_t expected = (1u << ('c' - 'a')) | (1u << ('e' - 'a')) | (1u << ('z' - 'a'));
    EXPECT_EQ(WinePrefix(prefix.Root(), {}).DriveMask(), expected);
}

TEST(WinePrefix, NoDosdevicesMeansNoDrives)
{
    const TempDir empty;
    EXPECT_EQ(WinePrefix(empty.path(), {}).DriveMask(), 0u);
    EXPECT_EQ(WinePrefix(empty / "missing", {}).DriveMask(), 0u);
}

TEST(WinePrefix, SystemDirectoryOnlyWhenPresent)
{
    const TestPrefix prefix;
    const WinePrefix wine(prefix.Root(), {});
    EXPECT_FALSE(wine.SystemDirectory().has_value());
    WriteFile(prefix.Root() / "drive_c" / "windows" / "system32", "not a directory");
    EXPECT_FALSE(wine.SystemDirectory().has_value());
    fs::remove(prefix.Root() / "drive_c" / "windows" / "system32");
    const auto system32 = prefix.MakeDirectory("drive_c/windows/system32");
    EXPECT_EQ(wine.SystemDirectory(), system32);
}

const std::string ShellFolders =
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1700000000\n";
const std::string UserShellFolders =
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\User Shell Folders] 1700000000\n";
const std::string ExpandablePersonal = "\"Personal\"=str(2):\"%USERPROFILE%\\\\Documents\"\n";

struct DocumentsCase
{
    const char* name;
    std::optional<std::string> userReg;     // the body of user.reg, when there is one
    std::vector<std::string> directories;   // below the prefix
    std::optional<std::string> expected;    // below the prefix
};

class DocumentsFolderLookup : public testing::TestWithParam<DocumentsCase>
{
};

TEST_P(DocumentsFolderLookup, FindsThePersonalFolder)
{
    const auto& c = GetParam();
    const TestPrefix prefix;
    if (c.userReg)
        prefix.WriteRegistry("user.reg", *c.userReg);
    for (const auto& directory : c.directories)
        prefix.MakeDirectory(directory);
    const auto folder = WinePrefix(prefix.Root(), {"alice", "steamuser"}).DocumentsFolder();
    if (c.expected)
        EXPECT_EQ(folder, prefix.Root() / *c.expected);
    else
        EXPECT_EQ(folder, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    WinePrefix, DocumentsFolderLookup,
    testing::Values(
        DocumentsCase{"ShellFolders",
                      ShellFolders + "\"Personal\"=\"C:\\\\users\\\\alice\\\\My Docs\"\n" + UserShellFolders +
                          ExpandablePersonal,
                      {"drive_c/users/alice/My Docs", "drive_c/users/alice/Documents"},
                      "dosdevices/c:/users/alice/My Docs"},
        DocumentsCase{"UserShellFoldersWithLoginUser",
                      UserShellFolders + ExpandablePersonal,
                      {"drive_c/users/alice/Documents", "drive_c/users/steamuser/Documents"},
                      "dosdevices/c:/users/alice/Documents"},
        DocumentsCase{"UserShellFoldersUnderProton",
                      UserShellFolders + "\"Personal\"=str(2):\"%userprofile%\\\\Docs\"\n",
                      {"drive_c/users/steamuser/Docs"},
                      "dosdevices/c:/users/steamuser/Docs"},
        DocumentsCase{"ShellFolderGoneFallsBackToUserShellFolders",
                      ShellFolders + "\"Personal\"=\"C:\\\\users\\\\alice\\\\Gone\"\n" + UserShellFolders +
                          ExpandablePersonal,
                      {"drive_c/users/alice/Documents"},
                      "dosdevices/c:/users/alice/Documents"},
        DocumentsCase{"ShellFolderOnMissingDrive",
                      ShellFolders + "\"Personal\"=\"D:\\\\Docs\"\n",
                      {"drive_c/users/steamuser/Documents"},
                      "drive_c/users/steamuser/Documents"},
        DocumentsCase{"ShellFolderNotADrivePath",
                      ShellFolders + "\"Personal\"=\"\\\\\\\\server\\\\docs\"\n",
                      {"drive_c/users/alice/Documents"},
                      "drive_c/users/alice/Documents"},
        DocumentsCase{"NoUserRegLoginUserFirst",
                      std::nullopt,
                      {"drive_c/users/alice/Documents", "drive_c/users/steamuser/Documents"},
                      "drive_c/users/alice/Documents"},
        DocumentsCase{"NoUserRegSteamuser", std::nullopt, {"drive_c/users/steamuser/Documents"},
                      "drive_c/users/steamuser/Documents"},
        DocumentsCase{"MalformedUserReg", std::string(ShellFolders + "\"Personal\"=\"C:\\\\broken"),
                      {"drive_c/users/alice/Documents"}, "drive_c/users/alice/Documents"},
        DocumentsCase{"NothingAnywhere", std::nullopt, {"drive_c/users/bob/Documents"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
