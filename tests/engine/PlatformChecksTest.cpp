/*
 * Tests the checks made on the machine and on the mod's DLL: Direct3D 11 support, a trial load of
 * a library, and removal of the download mark. FakePlatform's modules map decides which libraries
 * load, which symbols they have and what they return, and its calls record shows what was
 * requested and unloaded. The unblocking tests use real files in a temporary directory.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "game/PlatformChecks.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
class PlatformChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.systemDirectory = temp / "system32";
        // The full path is the key in platform.modules, so it must match the path the check builds
        // from systemDirectory.
        systemD3D11 = temp / "system32" / "d3d11.dll";
    }

    TempDir temp;
    FakePlatform platform;
    RecordingLogger log;
    fs::path systemD3D11;
};
} // namespace

TEST_F(PlatformChecksTest, Direct3D11IsSupportedOnlyWhenTheDeviceCallReturnsSOk)
{
    // S_FALSE is 1, which the usual "not negative" test for an HRESULT would accept; the row makes
    // sure only 0 counts as support. The last value doesn't fit a signed 32-bit integer, hence the
    // cast, which makes it negative.
    const struct
    {
        std::int32_t result;
        bool supported;
    } cases[] = {{0, true}, {1 /* S_FALSE */, false}, {static_cast<std::int32_t>(0x887A0004), false}};
    for (const auto& row : cases)
    {
        platform.modules[systemD3D11] = {0, {"D3D11CreateDevice"}, row.result};
        EXPECT_EQ(IsDirect3D11Supported(platform), row.supported) << row.result;
    }
    const auto& request = platform.calls.lastDeviceRequest;
    EXPECT_EQ(request.driverType, 1);
    EXPECT_EQ(request.creationFlags, 0u);
    EXPECT_EQ(request.featureLevels, std::vector<unsigned int>{0xb000});
    EXPECT_EQ(request.sdkVersion, 7u);
    // Holds over the three rows together: each load was matched by an unload, also when the device
    // call failed.
    EXPECT_EQ(platform.calls.unloadedModules, platform.calls.loadedModules);
}

TEST_F(PlatformChecksTest, Direct3D11CheckRaisesWhenTheSystemLibraryFallsShort)
{
    // Without the ADD_FAILURE a call that raises nothing would pass unnoticed.
    const auto expectError = [&](const char* message) {
        try
        {
            IsDirect3D11Supported(platform);
            ADD_FAILURE() << "no exception, expected " << message;
        }
        catch (const InstallError& error)
        {
            EXPECT_STREQ(error.what(), message);
        }
    };
    // The steps build on each other. First no module is registered, so the load fails; then the
    // library loads but lacks the symbol; last the directory itself is unknown, although the
    // module is still registered.
    expectError("Unable to load system d3d11.dll");
    platform.modules[systemD3D11] = {0, {"D3D11On12CreateDevice"}, 0};
    expectError("Unable to get symbol \"D3D11CreateDevice\" from system d3d11.dll");
    // The count is 1 and not 2, since the first failure had loaded nothing to unload.
    EXPECT_EQ(platform.calls.unloadedModules, 1); // the library is unloaded before raising
    platform.systemDirectory.reset();
    expectError("Unable to get the system DLL directory");
}

TEST_F(PlatformChecksTest, TestLoadLibraryLogsTheOutcomeAndUnloadsAgain)
{
    const fs::path good = temp / "payload" / "d3d11.dll";
    const fs::path missing = temp / "payload" / "missing.dll";
    platform.modules[good] = {};

    EXPECT_TRUE(TestLoadLibrary(platform, &log, good));
    EXPECT_EQ(platform.calls.unloadedModules, 1);
    EXPECT_FALSE(TestLoadLibrary(platform, &log, missing));
    // The largest unsigned 32-bit value: handled as signed, it would be logged as -1.
    platform.modules[good].errorCode = 4294967295u;
    EXPECT_FALSE(TestLoadLibrary(platform, &log, good));

    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{
                             Info("Testing loading library \"" + good.u8string() + "\"..."),
                             Info("Loading succeeded."),
                             Info("Testing loading library \"" + missing.u8string() + "\"..."),
                             Error("Unable to load library \"" + missing.u8string() + "\". Error code: 126"),
                             Info("Testing loading library \"" + good.u8string() + "\"..."),
                             Error("Unable to load library \"" + good.u8string() + "\". Error code: 4294967295"),
                         }));
}

TEST_F(PlatformChecksTest, AFileWithoutTheMarkIsNotBlocked)
{
    WriteFile(temp / "Bin" / "d3d11.dll", "MZ");
    UnblockFile(platform, temp / "Bin" / "d3d11.dll", FileOpFlags::None, &log);
    // A file that doesn't exist gets the same answer as one without a mark, and no error.
    UnblockFile(platform, temp / "nothing.dll", FileOpFlags::None, &log);
    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{Info("KLEM DLL is not blocked"),
                                                             Info("KLEM DLL is not blocked")}));
    EXPECT_TRUE(fs::exists(temp / "Bin" / "d3d11.dll"));
}

#ifndef _WIN32 // a Windows mark is a stream of the file; elsewhere it is a file of that name
TEST_F(PlatformChecksTest, UnblockingRemovesTheDownloadMarkUnlessSimulated)
{
    const fs::path dll = temp / "Bin" / "d3d11.dll";
    // The suffix is joined to the string, because the path operator / would make the mark an entry
    // below the DLL.
    const fs::path mark = fs::u8path(dll.u8string() + ":Zone.Identifier");
    WriteFile(dll, "MZ");
    WriteFile(mark, "[ZoneTransfer]\nZoneId=3\n");

    // The simulated run comes first, so the mark is still there for the real one to remove.
    UnblockFile(platform, dll, FileOpFlags::Simulate, &log);
    EXPECT_TRUE(fs::exists(mark));
    UnblockFile(platform, dll, FileOpFlags::None, &log);
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_TRUE(fs::exists(dll));

    const std::string deleting = "Deleting \"" + mark.u8string() + "\"";
    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{
                             Warning(deleting),
                             Simulation("Simulate: std::filesystem::remove"),
                             Simulation("KLEM DLL unblocked"),
                             Warning(deleting),
                             Simulation("KLEM DLL unblocked"),
                         }));
}
#endif
