// Game discovery through the Win32 layer against the machine state of the
// test run's own Wine prefix: the game's registry key in both registry views,
// Steam's registry values and libraries, drives linked in by wine-drives.sh,
// and the user's documents folder. These tests change machine-wide state, so
// they run only under Wine and one at a time.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "SteamTree.h"
#include "SystemPlatform.h"
#include "TempDir.h"
#include "Utf16Bytes.h"
#include "WineSupport.h"
#include "base/PathText.h"
#include "game/GameLocations.h"
#include "platform/Platform.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
const std::wstring GameKey = L"SOFTWARE\\Maxis\\The Sims 4";
const fs::path SteamLocationOnE = L"E:\\Program Files (x86)\\Steam\\steamapps\\common\\The Sims 4\\";

class GameDiscovery : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!RunningUnderWine())
            GTEST_SKIP() << "changes machine state; runs only in the test run's Wine prefix";
    }
};

bool DriveExists(char letter)
{
    return (SystemPlatform().LogicalDriveMask() & (1u << (letter - 'A'))) != 0;
}

TEST_F(GameDiscovery, DriveScanSkipsFloppiesAndTakesTheFirstDriveInCandidateOrder)
{
    // wine-drives.sh puts the game on A: and B: (EA Games), E: (Steam) and F: (EA Games).
    for (const char letter : {'A', 'B', 'E', 'F'})
        ASSERT_TRUE(DriveExists(letter)) << letter << ": is missing; wine-drives.sh adds it before Wine starts";
    ASSERT_FALSE(SystemPlatform().QueryMachineRegistryValue(GameKey, L"Install Dir", 260).has_value())
        << "the game's registry value is set, so no drive would be scanned";

    ASSERT_EQ(FindGameDirectoryIn32BitRegistryView(SystemPlatform()), std::nullopt)
        << "the game's 32-bit registry value is set";
    ASSERT_TRUE(SystemPlatform().SteamFolders().empty()) << "a Steam folder is registered";

    EXPECT_EQ(FindGameDirectory(SystemPlatform()), SteamLocationOnE);
}

// Runs Windows' own reg.exe, the tool through which installers and launchers
// are imitated here ("/reg:32" writes as a 32-bit program would); true when it
// succeeds.
bool RunReg(const std::wstring& arguments)
{
    std::wstring commandLine = L"reg.exe " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

const std::wstring View32 = L" /reg:32";

// A string value written with reg.exe into key ("HKLM\\...", "HKCU\\...") in the
// view that viewSwitch names; the key is deleted again with everything in it.
class RegString
{
public:
    RegString(std::wstring key, const std::wstring& name, const fs::path& data, std::wstring viewSwitch = L"")
        : m_key(std::move(key)), m_viewSwitch(std::move(viewSwitch))
    {
        m_written = RunReg(L"add \"" + m_key + L"\" /v \"" + name + L"\" /t REG_SZ /d \"" + data.wstring() + L"\"" +
                           m_viewSwitch + L" /f");
    }
    ~RegString() { RunReg(L"delete \"" + m_key + L"\"" + m_viewSwitch + L" /f"); }
    RegString(const RegString&) = delete;
    RegString& operator=(const RegString&) = delete;

    bool Written() const { return m_written; }

private:
    std::wstring m_key;
    std::wstring m_viewSwitch;
    bool m_written = false;
};

const std::wstring GameKeyForReg = L"HKLM\\" + GameKey;

void MakeGame(const fs::path& directory)
{
    WriteFile(directory / L"Game" / L"Bin" / L"TS4_x64.exe", "MZ");
}

// Launchers of the 32-bit era wrote the game's value into the 32-bit view,
// which a 64-bit program does not see unless it asks for that view.
TEST_F(GameDiscovery, The32BitViewIsTriedWhenTheNativeViewHasNoValue)
{
    const TempDir game;
    MakeGame(game.path());
    const RegString value(GameKeyForReg, L"Install Dir", game.path(), View32);
    ASSERT_TRUE(value.Written());
    ASSERT_EQ(FindGameDirectoryInRegistry(SystemPlatform()), std::nullopt)
        << "the 32-bit value shows in the native view";

    EXPECT_EQ(FindGameDirectory(SystemPlatform()), game.path());
}

TEST_F(GameDiscovery, TheNativeViewComesBeforeThe32BitView)
{
    const TempDir game;
    MakeGame(game.path());
    const RegString value32(GameKeyForReg, L"Install Dir", game.path(), View32);
    ASSERT_TRUE(value32.Written());
    const RegString value(GameKeyForReg, L"Install Dir", L"C:\\Nowhere\\The Sims 4");
    ASSERT_TRUE(value.Written());

    EXPECT_EQ(FindGameDirectory(SystemPlatform()), fs::path(L"C:\\Nowhere\\The Sims 4")); // taken as it stands
}

TEST_F(GameDiscovery, A32BitValueThatNamesNoGameLeavesItToTheDriveScan)
{
    const TempDir empty;
    const RegString value(GameKeyForReg, L"Install Dir", empty.path(), View32);
    ASSERT_TRUE(value.Written());

    EXPECT_EQ(FindGameDirectory(SystemPlatform()), SteamLocationOnE);
}

// A Steam folder whose libraryfolders.vdf lists itself and a second library,
// where the game lies.
class SteamInstallation : public GameDiscovery
{
protected:
    SteamInstallation()
    {
        WriteLibraryFolders(steam, LibraryFoldersText({{steam, {"70"}}, {library, {"70", GameSteamAppId}}}));
        WriteManifest(steam, "70", "Other Game");
        WriteManifest(library, GameSteamAppId, "The Sims 4");
        MakeGame(GameInLibrary());
    }

    fs::path GameInLibrary() const { return library / L"steamapps" / L"common" / L"The Sims 4"; }

    // Steam writes its SteamPath with forward slashes.
    static fs::path AsSteamWritesIt(const fs::path& folder)
    {
        std::wstring text = folder.wstring();
        std::replace(text.begin(), text.end(), L'\\', L'/');
        return text;
    }

    const TempDir temp;
    const fs::path steam = temp / L"Steam";
    const fs::path library = temp / L"SteamLibrary";
};

TEST_F(SteamInstallation, TheUsersSteamPathLeadsToTheLibraryThatHoldsTheGame)
{
    const RegString steamPath(L"HKCU\\Software\\Valve\\Steam", L"SteamPath", AsSteamWritesIt(steam));
    ASSERT_TRUE(steamPath.Written());

    EXPECT_EQ(FindGameDirectory(SystemPlatform()), GameInLibrary());
}

// Without a SteamPath that leads to a folder, the InstallPath that Steam's
// 32-bit installer wrote for the machine counts.
TEST_F(SteamInstallation, WithoutTheUsersSteamPathTheMachinesInstallPathCounts)
{
    const RegString installPath(L"HKLM\\SOFTWARE\\Valve\\Steam", L"InstallPath", steam, View32);
    ASSERT_TRUE(installPath.Written());
    EXPECT_EQ(FindGameDirectory(SystemPlatform()), GameInLibrary());

    const RegString steamPath(L"HKCU\\Software\\Valve\\Steam", L"SteamPath", AsSteamWritesIt(temp / L"Gone"));
    ASSERT_TRUE(steamPath.Written());
    EXPECT_EQ(FindGameDirectory(SystemPlatform()), GameInLibrary());
}

TEST_F(SteamInstallation, TheRegistryViewsComeBeforeSteam)
{
    const RegString steamPath(L"HKCU\\Software\\Valve\\Steam", L"SteamPath", AsSteamWritesIt(steam));
    ASSERT_TRUE(steamPath.Written());
    const TempDir game;
    MakeGame(game.path());
    const RegString value32(GameKeyForReg, L"Install Dir", game.path(), View32);
    ASSERT_TRUE(value32.Written());

    EXPECT_EQ(FindGameDirectory(SystemPlatform()), game.path());
}

struct StoredInstallDir
{
    const char* name;
    DWORD type;
    std::wstring text;   // stored as UTF-16 units
    bool withTerminator; // whether a NUL unit is stored after them
};

class GameRegistryValue : public GameDiscovery, public testing::WithParamInterface<StoredInstallDir>
{
};

TEST_P(GameRegistryValue, IsReturnedAsStoredWithoutScanningDrives)
{
    const auto& stored = GetParam();
    const MachineRegistryKey key(GameKey);
    ASSERT_TRUE(key.Created());
    const std::size_t bytes = (stored.text.size() + (stored.withTerminator ? 1 : 0)) * sizeof(wchar_t);
    ASSERT_TRUE(key.Set(L"Install Dir", stored.type, stored.text.c_str(), bytes));

    EXPECT_EQ(FindGameDirectory(SystemPlatform()), fs::path(stored.text));
}

INSTANTIATE_TEST_SUITE_P(
    Values, GameRegistryValue,
    testing::Values(StoredInstallDir{"NotAGame", REG_SZ, L"C:\\Nowhere\\The Sims 4\\", true}, // still taken
                    StoredInstallDir{"Empty", REG_SZ, L"", true},                                // present, empty
                    // 260 bytes, no NUL: the whole buffer, and nothing after it
                    StoredInstallDir{"Binary260", REG_BINARY, L"D:\\" + std::wstring(127, L'x'), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The value's bytes as RegSetValueExW stores them, any length.
struct StoredBytes
{
    const char* name;
    DWORD type;
    std::vector<BYTE> bytes;
    std::optional<std::wstring> expected; // none: not found, and the drive scan answers
};

void PrintTo(const StoredBytes& stored, std::ostream* out)
{
    *out << stored.name;
}

class GameRegistryBytes : public GameDiscovery, public testing::WithParamInterface<StoredBytes>
{
};

// The data lies in a zero-filled 260-byte buffer: an odd last byte pairs with
// a zero byte there. Text with no path form (a lone surrogate) is not found.
TEST_P(GameRegistryBytes, AreReadFromTheZeroFilledBuffer)
{
    const auto& stored = GetParam();
    const MachineRegistryKey key(GameKey);
    ASSERT_TRUE(key.Created());
    ASSERT_TRUE(key.Set(L"Install Dir", stored.type, stored.bytes.data(), stored.bytes.size()));

    if (stored.expected)
    {
        EXPECT_EQ(FindGameDirectory(SystemPlatform()), fs::path(*stored.expected));
    }
    else
    {
        EXPECT_EQ(FindGameDirectoryInRegistry(SystemPlatform()), std::nullopt);
        EXPECT_EQ(FindGameDirectory(SystemPlatform()), SteamLocationOnE);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, GameRegistryBytes,
    testing::Values(
        StoredBytes{"OddLengthKeepsTheLastCharacter", REG_BINARY, WithoutLastByte(Utf16Bytes(L"D:\\Sims", false)), L"D:\\Sims"},
        StoredBytes{"OddLengthNonAsciiLastByte", REG_BINARY, WithoutLastByte(Utf16Bytes(L"D:\\Caf\u00e9", false)), L"D:\\Caf\u00e9"},
        StoredBytes{"OddLengthWholeBuffer", REG_BINARY, WithoutLastByte(Utf16Bytes(L"D:\\" + std::wstring(127, L'x'), false)),
                    L"D:\\" + std::wstring(127, L'x')},
        StoredBytes{"LoneHighSurrogate", REG_SZ, Utf16Bytes(std::wstring(L"D:\\Games\\") + wchar_t(0xD800)),
                    std::nullopt},
        StoredBytes{"LoneLowSurrogate", REG_SZ, Utf16Bytes(std::wstring(L"D:\\") + wchar_t(0xDC00) + L"x"),
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameDiscovery, DocumentsDirectoryIsFoundInTheUsersDocuments)
{
    const fs::path publisher = GetUserDocumentsDirectory(SystemPlatform()) / PublisherFolderName;
    ASSERT_FALSE(fs::exists(publisher)) << "left over from an earlier run";
    const auto locale = SystemPlatform().SystemDefaultLocaleName();
    ASSERT_TRUE(locale.has_value());
    const fs::path game = publisher / PathFromUtf8(GameFolderNamesForLocale(*locale).front());

    fs::create_directories(game / L"Mods");
    EXPECT_EQ(FindDocumentsDirectory(SystemPlatform()), std::nullopt) << "Options.ini is still missing";
    std::ofstream(game / L"Options.ini") << "[options]\n";
    EXPECT_EQ(FindDocumentsDirectory(SystemPlatform()), game);

    fs::remove_all(publisher);
}

} // namespace
