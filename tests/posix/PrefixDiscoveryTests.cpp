// Game discovery through the native platform on a real prefix tree: the
// registry value as Wine writes it into system.reg, mapped onto the prefix's
// drives, and the drive scan when the value names no folder.
#include <gtest/gtest.h>

#include "GameLocations.h"
#include "ScopedEnvironment.h"
#include "TestPrefix.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace
{
const std::string GameKeyLine = "[Software\\\\Maxis\\\\The Sims 4] 1700000000\n";

// A prefix with drives C: and Z: whose C: holds the game where the drive scan
// looks third ("Games\The Sims 4\"), installed as the process's platform.
class PrefixDiscovery : public testing::Test
{
protected:
    PrefixDiscovery()
    {
        WriteFile(m_prefix.Root() / "drive_c" / "Games" / "The Sims 4" / "Game" / "Bin" / "TS4_x64.exe", "MZ");
        const ScopedEnvironment environment(
            {{"WINEPREFIX", m_prefix.Root().string()}, {"HOME", m_home.path().string()}, {"USER", "alice"}});
        m_previous = platform::ReplacePlatform(platform::CreateNativePlatform());
    }
    ~PrefixDiscovery() override { platform::ReplacePlatform(std::move(m_previous)); }

    // Writes system.reg with "Install Dir" set to text, escaped as in the file.
    void SetInstallDir(const std::string& escapedText) const
    {
        m_prefix.WriteRegistry("system.reg", GameKeyLine + "\"Install Dir\"=\"" + escapedText + "\"\n");
    }

    fs::path FoundByTheDriveScan() const
    {
        return fs::path((m_prefix.Root() / "dosdevices" / "c:").string() + "/Games/The Sims 4/");
    }

    const TestPrefix m_prefix;
    const TempDir m_home;
    std::unique_ptr<platform::Platform> m_previous;
};

TEST_F(PrefixDiscovery, RegistryValueIsMappedOntoThePrefixsDrive)
{
    SetInstallDir("C:\\\\Program Files\\\\EA Games\\\\The Sims 4\\\\");
    EXPECT_EQ(FindGameDirectory(), fs::path((m_prefix.Root() / "dosdevices" / "c:").string() +
                                            "/Program Files/EA Games/The Sims 4/"));
}

// ".." never climbs above the drive's root, as on Windows: the value cannot
// lead out of the prefix into the host's own folders.
TEST_F(PrefixDiscovery, DotDotStopsAtTheDrivesRoot)
{
    SetInstallDir("C:\\\\..\\\\..\\\\..\\\\..\\\\..\\\\..\\\\..\\\\..\\\\etc");
    const auto found = FindGameDirectory();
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
    EXPECT_EQ(FindGameDirectoryInRegistry(), std::nullopt);
    EXPECT_EQ(FindGameDirectory(), FoundByTheDriveScan());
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

} // namespace
