/*
 * Tests the translation between Windows paths and host paths in a Wine prefix, and the lookups
 * built on it: drive letters, the system directory and the Documents folder. HostPath goes through
 * the links in dosdevices, and WindowsPath goes back from a host path to a drive letter. Most
 * tests lay out a real prefix with TestPrefix and change its links, folders or registry files
 * before asking. The Documents cases bring the parts together, as a registry value becomes a host
 * path that has to exist.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestPrefix.h"
#include "platform/posix/WinePrefix.h"

using namespace engine;

namespace fs = std::filesystem;
using platform::posix::WinePrefix;

namespace
{
// The mapping works on the text: nothing is created at /p. The drive letter becomes lower case and
// a trailing separator is kept. In "C:\Games\..\..\Sims\" the first ".." takes Games, the second
// finds nothing left to take, and "/Sims/" remains. The case with a NUL gives its length, 13,
// because a string built from the literal alone would end at the NUL.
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
        // Normalised as Windows does: "." dropped, ".." taking the component
        // before it but never climbing above the drive's root, runs of
        // separators taken as one.
        {"C:\\..\\..\\..\\..\\..\\..\\..\\..\\etc", "/p/dosdevices/c:/etc"},
        {"C:\\..", "/p/dosdevices/c:/"},
        {"C:\\Games\\..\\..\\Sims\\", "/p/dosdevices/c:/Sims/"},
        {"C:\\Games\\.\\Old\\..\\The Sims 4\\.", "/p/dosdevices/c:/Games/The Sims 4"},
        {"C:\\Games\\The Sims 4\\..\\", "/p/dosdevices/c:/Games/"},
        {"D:\\\\Games//\\The Sims 4", "/p/dosdevices/d:/Games/The Sims 4"},
        {std::string("C:\\..\0\\..\\etc", 13), "/p/dosdevices/c:/"}, // Windows reads up to the NUL
        // Not a full drive path: names nothing.
        {"/home/user/Documents", ""},
        {"/etc", ""},
        {"Games\\Sims", ""},
        {"..\\Games", ""},
        {"\\Games\\Sims", ""},
        {"\\\\server\\share\\Sims", ""},
        {"\\\\?\\C:\\Games", ""},
        {"C:", ""},
        {"C:relative\\file", ""},
        {"1:\\x", ""},
        {"", ""},
    };
    // Compared as text, since comparing fs::path values would take a run of slashes for a single
    // one and miss a separator left doubled.
    for (const auto& [windowsPath, expected] : cases)
        EXPECT_EQ(prefix.HostPath(windowsPath).native(), expected) << windowsPath;
}

TEST(WinePrefix, HostPathReachesFilesThroughTheDriveLinks)
{
    const TestPrefix prefix;
    WriteFile(prefix.Root() / "drive_c" / "Program Files" / "game.exe", "MZ");
    const WinePrefix wine(prefix.Root(), {});
    EXPECT_TRUE(fs::is_regular_file(wine.HostPath("C:\\Program Files\\game.exe")));
    // Z: links to the host's root, so the prefix's own absolute path behind "Z:" leads back to the
    // prefix.
    EXPECT_TRUE(fs::is_directory(wine.HostPath("Z:" + prefix.Root().string())));
}

// The Windows path a program in the prefix uses for a host path, on a prefix
// with C: (drive_c), Z: (/), E: (a games folder) and S: (a library inside it).
class WindowsPathOfHostPath : public testing::Test
{
protected:
    WindowsPathOfHostPath()
    {
        m_prefix.AddDrive('e', m_games.path());
        fs::create_directories(m_games / "library" / "common");
        // S: lies inside E:, so a path in the library can be written with either drive, and the
        // tests can tell which one is chosen.
        m_prefix.AddDrive('s', m_games / "library");
        m_prefix.MakeDirectory("drive_c/Program Files/EA Games/The Sims 4");
    }

    // On a POSIX system a backslash is an ordinary character in fs::path, so native() gives the
    // Windows path unchanged.
    std::string WindowsPath(const fs::path& hostPath) const { return m_wine.WindowsPath(hostPath).native(); }

    const TestPrefix m_prefix;
    const TempDir m_games;
    const TempDir m_elsewhere;
    // Declared after m_prefix, whose root it takes. It is also built before the constructor's body
    // adds E: and S:, so the tests depend on drives being looked up when a path is asked for, not
    // when the WinePrefix is made.
    const WinePrefix m_wine{m_prefix.Root(), {}};
};

TEST_F(WindowsPathOfHostPath, PathsWrittenBelowThePrefixKeepTheirDrive)
{
    const fs::path root = m_prefix.Root();
    EXPECT_EQ(WindowsPath(root / "drive_c" / "Program Files" / "EA Games" / "The Sims 4"),
              "C:\\Program Files\\EA Games\\The Sims 4");
    // Appending "" ends the host path with a slash, which has to come back as a trailing
    // backslash.
    EXPECT_EQ(WindowsPath(root / "drive_c" / "Program Files" / "EA Games" / "The Sims 4" / ""),
              "C:\\Program Files\\EA Games\\The Sims 4\\");
    EXPECT_EQ(WindowsPath(root / "dosdevices" / "c:" / "Program Files" / "x" / ""), "C:\\Program Files\\x\\");
    EXPECT_EQ(WindowsPath(root / "drive_c"), "C:\\");
    // The drive named in dosdevices is kept as written; the link is not resolved to look for
    // another one. Sims does not exist, so a path need not exist to be translated.
    EXPECT_EQ(WindowsPath(root / "dosdevices" / "e:" / "Sims"), "E:\\Sims");
    EXPECT_EQ(WindowsPath(root / "dosdevices" / "z:" / "usr" / "share"), "Z:\\usr\\share");
    EXPECT_EQ(WindowsPath(root / "dosdevices" / "c:" / "Games" / ".." / "Sims" / "." / "x"), "C:\\Sims\\x");
}

TEST_F(WindowsPathOfHostPath, OtherPathsTakeTheDriveThatHoldsTheirRealLocation)
{
    EXPECT_EQ(WindowsPath(m_games / "The Sims 4"), "E:\\The Sims 4");
    // The deepest drive wins: E: would give "E:\library\common\The Sims 4\".
    EXPECT_EQ(WindowsPath(m_games / "library" / "common" / "The Sims 4" / ""), "S:\\common\\The Sims 4\\");
    // A drive's own root is written with its backslash, as "S:" alone would be no full path.
    EXPECT_EQ(WindowsPath(m_games / "library"), "S:\\");
    // A link elsewhere that leads into drive_c names the folder it leads to.
    fs::create_directory_symlink(m_prefix.Root() / "drive_c" / "Program Files", m_elsewhere / "link");
    EXPECT_EQ(WindowsPath(m_elsewhere / "link" / "EA Games"), "C:\\Program Files\\EA Games");
    // Anything else is on Z:, Wine's drive for the host's root.
    std::string elsewhere = (fs::canonical(m_elsewhere.path()) / "Mods").string();
    std::replace(elsewhere.begin(), elsewhere.end(), '/', '\\');
    // The expected text starts from the canonical path because the temporary directory may itself
    // be reached through a link. Mods is never created, so the part of a path that does not exist
    // has to be carried over behind the resolved part.
    EXPECT_EQ(WindowsPath(m_elsewhere / "Mods"), "Z:" + elsewhere);
}

TEST_F(WindowsPathOfHostPath, ZIsWinesDriveForTheRootEvenWithoutItsLink)
{
    fs::remove(m_prefix.Root() / "dosdevices" / "z:");
    EXPECT_EQ(WindowsPath("/usr/share/fonts/"), "Z:\\usr\\share\\fonts\\");
    EXPECT_EQ(WindowsPath("/"), "Z:\\");
    // An empty path stays empty; it is not taken for the root or the current folder.
    EXPECT_EQ(WindowsPath(""), "");
}

TEST_F(WindowsPathOfHostPath, IsTheInverseOfHostPath)
{
    for (const std::string windowsPath : {"C:\\Program Files\\EA Games\\The Sims 4\\", "C:\\", "E:\\The Sims 4",
                                          "S:\\common\\The Sims 4\\Game\\Bin\\", "Z:\\usr\\share"})
        EXPECT_EQ(WindowsPath(m_wine.HostPath(windowsPath)), windowsPath);
}

// Bit 0 stands for A:, so C:, E: and Z: set bits 2, 4 and 25, which makes 0x2000014. F: is left
// out because its link leads to a folder that was never made. The entries "c::", "com1" and "x"
// are not a letter followed by one colon and add no bit.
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
    // A prefix folder that does not exist is no error either: the mask is 0.
    EXPECT_EQ(WinePrefix(empty / "missing", {}).DriveMask(), 0u);
}

TEST(WinePrefix, SystemDirectoryOnlyWhenPresent)
{
    const TestPrefix prefix;
    // The same object is asked three times while the folder changes, so the answer must come from
    // the disk at each call.
    const WinePrefix wine(prefix.Root(), {});
    EXPECT_FALSE(wine.SystemDirectory().has_value());
    WriteFile(prefix.Root() / "drive_c" / "windows" / "system32", "not a directory");
    EXPECT_FALSE(wine.SystemDirectory().has_value());
    // The file has to go first, as create_directories fails when a file already has the name.
    fs::remove(prefix.Root() / "drive_c" / "windows" / "system32");
    const auto system32 = prefix.MakeDirectory("drive_c/windows/system32");
    EXPECT_EQ(wine.SystemDirectory(), system32);
}

const std::string ShellFolders =
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1700000000\n";
const std::string UserShellFolders =
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\User Shell Folders] 1700000000\n";
// str(2) marks a string with variables to expand, so %USERPROFILE% has to be replaced before the
// value is a drive path.
const std::string ExpandablePersonal = "\"Personal\"=str(2):\"%USERPROFILE%\\\\Documents\"\n";

struct DocumentsCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    // Without a value no user.reg is written at all, which differs from a file lacking the key.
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
    // The names are candidates in order of preference: alice stands for the login user, steamuser
    // for the user Proton creates.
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
