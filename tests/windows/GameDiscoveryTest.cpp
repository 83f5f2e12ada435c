// Game discovery through the Win32 layer against the machine state of the
// test run's own Wine prefix: the game's registry key, drives linked in by
// wine-drives.sh, and the user's documents folder. These tests change
// machine-wide state, so they run only under Wine and one at a time.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <vector>

#include "GameLocations.h"
#include "PathText.h"
#include "WineSupport.h"
#include "platform/Platform.h"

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
    return (platform::CurrentPlatform().LogicalDriveMask() & (1u << (letter - 'A'))) != 0;
}

TEST_F(GameDiscovery, DriveScanSkipsFloppiesAndTakesTheFirstDriveInCandidateOrder)
{
    // wine-drives.sh puts the game on A: and B: (EA Games), E: (Steam) and F: (EA Games).
    for (const char letter : {'A', 'B', 'E', 'F'})
        ASSERT_TRUE(DriveExists(letter)) << letter << ": is missing; wine-drives.sh adds it before Wine starts";
    ASSERT_FALSE(platform::CurrentPlatform().QueryMachineRegistryValue(GameKey, L"Install Dir", 260).has_value())
        << "the game's registry value is set, so no drive would be scanned";

    EXPECT_EQ(FindGameDirectory(), SteamLocationOnE);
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

    EXPECT_EQ(FindGameDirectory(), fs::path(stored.text));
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

std::vector<BYTE> Utf16Bytes(const std::wstring& text, std::size_t dropLastBytes = 0)
{
    std::vector<BYTE> bytes;
    for (const wchar_t unit : text)
    {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    bytes.resize(bytes.size() - dropLastBytes);
    return bytes;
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
        EXPECT_EQ(FindGameDirectory(), fs::path(*stored.expected));
    }
    else
    {
        EXPECT_EQ(FindGameDirectoryInRegistry(), std::nullopt);
        EXPECT_EQ(FindGameDirectory(), SteamLocationOnE);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, GameRegistryBytes,
    testing::Values(
        StoredBytes{"OddLengthKeepsTheLastCharacter", REG_BINARY, Utf16Bytes(L"D:\\Sims", 1), L"D:\\Sims"},
        StoredBytes{"OddLengthNonAsciiLastByte", REG_BINARY, Utf16Bytes(L"D:\\Caf\u00e9", 1), L"D:\\Caf\u00e9"},
        StoredBytes{"OddLengthWholeBuffer", REG_BINARY, Utf16Bytes(L"D:\\" + std::wstring(127, L'x'), 1),
                    L"D:\\" + std::wstring(127, L'x')},
        StoredBytes{"LoneHighSurrogate", REG_SZ, Utf16Bytes(std::wstring(L"D:\\Games\\") + wchar_t(0xD800) + L'\0'),
                    std::nullopt},
        StoredBytes{"LoneLowSurrogate", REG_SZ, Utf16Bytes(std::wstring(L"D:\\") + wchar_t(0xDC00) + L"x" + L'\0'),
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameDiscovery, DocumentsDirectoryIsFoundInTheUsersDocuments)
{
    ForgetUserDocumentsDirectory();
    const fs::path publisher = GetUserDocumentsDirectory() / PublisherFolderName;
    ASSERT_FALSE(fs::exists(publisher)) << "left over from an earlier run";
    const auto locale = platform::CurrentPlatform().SystemDefaultLocaleName();
    ASSERT_TRUE(locale.has_value());
    const fs::path game = publisher / PathFromUtf8(GameFolderNamesForLocale(*locale).front());

    fs::create_directories(game / L"Mods");
    EXPECT_EQ(FindDocumentsDirectory(), std::nullopt) << "Options.ini is still missing";
    std::ofstream(game / L"Options.ini") << "[options]\n";
    EXPECT_EQ(FindDocumentsDirectory(), game);

    fs::remove_all(publisher);
}

} // namespace
