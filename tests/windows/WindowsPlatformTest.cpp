// The Win32 platform layer against the real system (Wine in the test run):
// registry, shell folders, locale, library loading and the DLL search path.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <string>
#include <vector>

#include "FakeD3D11.h"
#include "MakeLink.h"
#include "RecordingLogger.h"
#include "SystemPlatform.h"
#include "TempDir.h"
#include "Utf16Bytes.h"
#include "WineSupport.h"
#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "game/PlatformChecks.h"
#include "platform/FileReplacement.h"
#include "platform/InUseRetry.h"
#include "platform/Platform.h"
#include "platform/PlatformOfRun.h"
#include "platform/RunFolders.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// The platform is made on the first call and kept until the program ends, so the tests that ask
// here share one instance, handed out as const.
const platform::Platform& Native()
{
    static const auto native = platform::CreateNativePlatform();
    return *native;
}

// ---------------------------------------------------------------------------
// Registry: the value as a 260-byte query returns it.

struct RegistryCase
{
    const char* name;
    DWORD type;
    // The bytes go into the registry exactly as given here, with the terminator only where the
    // case adds one.
    std::vector<std::uint8_t> stored;
    // An empty optional means the query is to return nothing, which differs from returning an
    // empty string: that one still has the two bytes of its terminator.
    std::optional<std::vector<std::uint8_t>> expected;
};

std::vector<RegistryCase> RegistryCases()
{
    const std::wstring path = L"D:\\Games\\The Sims 4\\";
    const std::wstring fits(129, L'x');    // 258 bytes and the terminator: 260
    const std::wstring tooLong(130, L'y'); // 260 bytes and the terminator: 262
    std::vector<std::uint8_t> binary(260);
    // Even bytes hold letters and odd ones zero, so the data reads as UTF-16 text: i = 0 gives
    // 'A', i = 2 gives 'B', i = 50 gives 'Z' and i = 52 starts again at 'A'. It fills the 260
    // bytes to the last, leaving no room for a terminator.
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<std::uint8_t>(i % 2 == 0 ? 'A' + i / 2 % 26 : 0); // 130 letters, no NUL unit

    return {
        {"Present", REG_SZ, Utf16Bytes(path, true), Utf16Bytes(path, true)},
        {"Empty", REG_SZ, Utf16Bytes(L"", true), Utf16Bytes(L"", true)},
        {"Chars129", REG_SZ, Utf16Bytes(fits, true), Utf16Bytes(fits, true)},
        {"Chars130", REG_SZ, Utf16Bytes(tooLong, true), std::nullopt},
        {"Binary260NoTerminator", REG_BINARY, binary, binary},
        {"ExpandableNotExpanded", REG_EXPAND_SZ, Utf16Bytes(L"%SystemDrive%\\Sims", true),
         Utf16Bytes(L"%SystemDrive%\\Sims", true)},
    };
}

class RegistryQuery : public testing::TestWithParam<RegistryCase>
{
protected:
    // The process id and the tick count make the name, so that test programs running side by side
    // do not write into each other's key. GoogleTest builds the fixture anew for each case, and
    // the key with it.
    const MachineRegistryKey key{L"SOFTWARE\\KLEM Installer Tests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount64())};
};

// The limit of 260 counts bytes, terminator included: 129 characters make 258 + 2 = 260 and come
// back, 130 make 262 and give nothing, not a shortened value. The type does not change the answer:
// binary data comes back without an added terminator, and %SystemDrive% stays unexpanded.
TEST_P(RegistryQuery, ReturnsTheDataTheQueryReports)
{
    const auto& param = GetParam();
    if (!key.Created())
        GTEST_SKIP() << "HKEY_LOCAL_MACHINE is not writable here";
    ASSERT_TRUE(key.Set(L"Install Dir", param.type, param.stored.data(), param.stored.size()));

    EXPECT_EQ(Native().QueryMachineRegistryValue(key.SubKey(), L"Install Dir", 260), param.expected);
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, RegistryQuery, testing::ValuesIn(RegistryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegistryQueryMissing, MissingValueOrKeyIsEmpty)
{
    // The key exists and holds a value of another name, so the first query below fails on the
    // value alone and the second on the key.
    const MachineRegistryKey key(L"SOFTWARE\\KLEM Installer Tests\\missing-" + std::to_wstring(GetCurrentProcessId()));
    if (!key.Created())
        GTEST_SKIP() << "HKEY_LOCAL_MACHINE is not writable here";
    const std::wstring other = L"Other";
    // The size is in bytes and takes in the terminator: "Other" is (5 + 1) * 2 = 12.
    ASSERT_TRUE(key.Set(other, REG_SZ, other.c_str(), (other.size() + 1) * sizeof(wchar_t)));

    EXPECT_EQ(Native().QueryMachineRegistryValue(key.SubKey(), L"Install Dir", 260), std::nullopt);
    EXPECT_EQ(Native().QueryMachineRegistryValue(key.SubKey() + L"\\No Such Key", L"Install Dir", 260), std::nullopt);
}

// ---------------------------------------------------------------------------
// Folders and locale as the system reports them.

TEST(SystemFolders, DocumentsFolderIsTheProfilesDocuments)
{
    const auto documents = Native().DocumentsFolder();
    ASSERT_TRUE(documents.has_value());
    EXPECT_TRUE(fs::is_directory(*documents)) << documents->string();
    // Only under Wine is the exact place checked. On Windows the user may have moved the documents
    // folder away from the profile, so there it need only exist.
    if (RunningUnderWine())
    {
        const wchar_t* profile = _wgetenv(L"USERPROFILE");
        // This has to stop the test: a path cannot be built from a null pointer.
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(*documents, fs::path(profile) / L"Documents");
    }
}

TEST(SystemFolders, SystemDirectoryHoldsTheSystemLibraries)
{
    const auto system = Native().SystemDirectory();
    ASSERT_TRUE(system.has_value());
    EXPECT_TRUE(system->is_absolute());
    EXPECT_TRUE(fs::exists(*system / L"kernel32.dll")) << system->string();
    if (RunningUnderWine())
    {
        EXPECT_EQ(*system, fs::path(L"C:\\windows\\system32"));
    }
}

TEST(SystemLocale, NameIsTheSystemDefaultLocalesName)
{
    const auto name = Native().SystemDefaultLocaleName();
    ASSERT_TRUE(name.has_value());
    wchar_t expected[LOCALE_NAME_MAX_LENGTH] = {};
    // The expected name comes from the system's locale id, a different way to the same answer.
    // LCIDToLocaleName returns 0 when it fails, and the comparison would then run against an empty
    // buffer.
    ASSERT_NE(LCIDToLocaleName(GetSystemDefaultLCID(), expected, LOCALE_NAME_MAX_LENGTH, 0), 0);
    EXPECT_EQ(*name, expected);
    // language-REGION, e.g. en-US
    ASSERT_GE(name->size(), 5u);
    // The hyphen is at index 2 after a two-letter language. The length is asserted first, so the
    // index is within the string.
    EXPECT_EQ((*name)[2], L'-');
}

TEST(Drives, MaskHasTheSystemDrive)
{
    const wchar_t* systemDrive = _wgetenv(L"SystemDrive");
    ASSERT_NE(systemDrive, nullptr);
    // Bit 0 of the mask is drive A, so C: gives 'C' - 'A' = 2 and the mask must have the bit 1 <<
    // 2 = 4. The letter is raised to upper case first, as a lower-case one would give a wrong
    // shift.
    const int letter = std::towupper(systemDrive[0]) - L'A';
    EXPECT_NE(Native().LogicalDriveMask() & (1u << letter), 0u);
}

// ---------------------------------------------------------------------------
// Library loading.

class LibraryLoading : public testing::Test
{
protected:
    const fs::path fake = ProgramFolder() / L"fake_d3d11.dll";
    // The folder exists and only the file is absent, which is what makes the load fail with 126.
    const fs::path missing = ProgramFolder() / L"no such library.dll";
};

// One name is exported by the fake and the other is not, so a HasExport that gave the same answer
// to both would fail here.
TEST_F(LibraryLoading, LoadsByFullPathAndSeesExports)
{
    const auto load = Native().LoadModule(fake);
    ASSERT_NE(load.module, nullptr) << "error " << load.errorCode;
    EXPECT_TRUE(load.module->HasExport("D3D11CreateDevice"));
    EXPECT_FALSE(load.module->HasExport("D3D11CreateDeviceAndSwapChain"));
}

TEST_F(LibraryLoading, UnloadsWhenTheModuleGoes)
{
    {
        // The module belongs to the load result, and the end of this block is what unloads it.
        // GetModuleHandleW adds no reference, so asking for the library does not keep it in
        // memory. The last check holds only while nothing else in the process has the fake loaded.
        const auto load = Native().LoadModule(fake);
        ASSERT_NE(load.module, nullptr);
        EXPECT_NE(GetModuleHandleW(fake.c_str()), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(fake.c_str()), nullptr);
}

TEST_F(LibraryLoading, MissingPathGivesModuleNotFound)
{
    // Clears the thread's error, so that a code left by an earlier call cannot pass for this
    // load's answer.
    SetLastError(0);
    const auto load = Native().LoadModule(missing);
    EXPECT_EQ(load.module, nullptr);
    EXPECT_EQ(load.errorCode, static_cast<std::uint32_t>(ERROR_MOD_NOT_FOUND)); // 126
}

TEST_F(LibraryLoading, TestLoadLibraryLogsBothOutcomes)
{
    RecordingLogger loaded;
    EXPECT_TRUE(TestLoadLibrary(SystemPlatform(), &loaded, fake));
    // The whole list is compared, so an extra line, a changed order or another severity fails the
    // test as well.
    EXPECT_EQ(loaded.lines, (std::vector<RecordingLogger::Line>{
                                Info("Testing loading library \"" + PathToUtf8(fake) + "\"..."),
                                Info("Loading succeeded."),
                            }));
    EXPECT_EQ(GetModuleHandleW(fake.c_str()), nullptr) << "the library stays loaded";

    RecordingLogger failed;
    EXPECT_FALSE(TestLoadLibrary(SystemPlatform(), &failed, missing));
    EXPECT_EQ(failed.lines, (std::vector<RecordingLogger::Line>{
                                Info("Testing loading library \"" + PathToUtf8(missing) + "\"..."),
                                Error("Unable to load library \"" + PathToUtf8(missing) + "\". Error code: 126"),
                            }));
}

// A library named like nothing on the system, copied beside this program: a
// plain load by name would find it there unless the search path is hardened.
TEST(DllSearchPath, LibraryPlantedBesideTheProgramIsNotLoadedByName)
{
    const wchar_t* planted = L"klem_planted.dll";
    // Without the file in place the load by name would fail anyway, and the test would prove
    // nothing.
    ASSERT_TRUE(fs::exists(ProgramFolder() / planted));

    const HMODULE byName = LoadLibraryW(planted);
    // Read at once, before FreeLibrary or another call can overwrite the thread's error.
    const DWORD error = GetLastError();
    if (byName != nullptr)
        FreeLibrary(byName);
    EXPECT_EQ(byName, nullptr) << "the planted library was loaded";
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // It is loadable: asking for the program's folder explicitly finds it.
    const HMODULE fromProgramFolder = LoadLibraryExW(planted, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    // This shows that the first load failed because of the search path and not because the file is
    // no loadable library.
    EXPECT_NE(fromProgramFolder, nullptr);
    if (fromProgramFolder != nullptr)
        FreeLibrary(fromProgramFolder);
}

// ---------------------------------------------------------------------------
// D3D11CreateDevice as the platform layer calls it, seen from the fake library.

constexpr HRESULT DxgiErrorUnsupported = static_cast<HRESULT>(0x887A0004L);

// Each case is one HRESULT that the fake library answers with. The fixture and the platform layer
// load the same file, which Windows maps once per process, so the record read through the pointers
// below is the one the platform's call wrote.
class CreateDeviceCall : public testing::TestWithParam<HRESULT>
{
protected:
    void SetUp() override
    {
        // The test's own reference keeps the library and its record loaded.
        m_library = LoadLibraryW(fake.c_str());
        // A fatal failure in SetUp skips the test's body, so the null pointers are not called.
        // TearDown still runs, and therefore checks the handle before freeing it.
        ASSERT_NE(m_library, nullptr);
        reset = Export<FakeD3D11ResetFunction>("FakeD3D11Reset");
        lastCall = Export<FakeD3D11LastCallFunction>("FakeD3D11LastCall");
        releases = Export<FakeD3D11ReleasesFunction>("FakeD3D11Releases");
    }
    void TearDown() override
    {
        if (m_library != nullptr)
            FreeLibrary(m_library);
    }

    template <typename Function> Function Export(const char* name) const
    {
        // The step through void (*)() keeps GCC from warning about a cast between unlike function
        // types. A name the library does not export gives a null pointer.
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(m_library, name)));
    }

    const fs::path fake = ProgramFolder() / L"fake_d3d11.dll";
    // These three point into the loaded library and are good only from SetUp until TearDown frees
    // it.
    FakeD3D11ResetFunction reset = nullptr;
    FakeD3D11LastCallFunction lastCall = nullptr;
    FakeD3D11ReleasesFunction releases = nullptr;

private:
    HMODULE m_library = nullptr;
};

TEST_P(CreateDeviceCall, PassesTheRequestAndReleasesTheDevice)
{
    const HRESULT answer = GetParam();
    // Must come before the call under test, since it gives the fake the answer to return.
    reset(answer);
    platform::D3D11DeviceRequest request;
    // The driver type, the flags, the number of levels and the SDK version all differ (1, 0x20, 2
    // and 7), so two arguments passed in each other's place show up in the checks below.
    request.driverType = 1;
    request.creationFlags = 0x20;
    request.featureLevels = {0xb000, 0xa100};
    request.sdkVersion = 7;

    const auto load = Native().LoadModule(fake);
    ASSERT_NE(load.module, nullptr);
    EXPECT_EQ(load.module->CallD3D11CreateDevice(request), answer);

    const FakeD3D11Call& call = *lastCall();
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.adapter, nullptr);
    EXPECT_EQ(call.driverType, 1);
    EXPECT_EQ(call.software, nullptr);
    EXPECT_EQ(call.flags, 0x20u);
    // Fatal, because the two levels below are only worth reading when two were passed.
    ASSERT_EQ(call.levelCount, 2u);
    EXPECT_EQ(call.featureLevels[0], 0xb000);
    EXPECT_EQ(call.featureLevels[1], 0xa100);
    EXPECT_EQ(call.sdkVersion, 7u);
    // The call asks for the device alone and passes no place for the feature level or the context,
    // so the device is the one object it has to release.
    EXPECT_TRUE(call.deviceRequested);
    EXPECT_FALSE(call.levelRequested);
    EXPECT_FALSE(call.contextRequested);
    // S_FALSE counts as success like S_OK, so both expect one release. E_FAIL and
    // DxgiErrorUnsupported are failures that hand out no device, and expect none.
    EXPECT_EQ(releases(), SUCCEEDED(answer) ? 1 : 0);
}

// The names count the values in their order: Hresult0 is S_OK and Hresult3 is
// DxgiErrorUnsupported.
INSTANTIATE_TEST_SUITE_P(Results, CreateDeviceCall,
                         testing::Values(S_OK, S_FALSE, E_FAIL, DxgiErrorUnsupported),
                         [](const auto& info) { return "Hresult" + std::to_string(info.index); });

TEST(Direct3D11Check, AnswersWithoutRaising)
{
    // Whether Direct3D 11 is supported depends on the machine, so the answer itself is not
    // checked.
    EXPECT_NO_THROW(IsDirect3D11Supported(SystemPlatform()));
}

// ---------------------------------------------------------------------------
// Links, which the standard library here cannot see.

TEST(Links, PlainEntriesAreNoLinks)
{
    const fs::path folder = fs::temp_directory_path();
    EXPECT_FALSE(Native().IsLink(folder));
    EXPECT_FALSE(Native().IsLink(ProgramFolder() / L"fake_d3d11.dll"));
    // An absent entry is answered with false, not with an exception.
    EXPECT_FALSE(Native().IsLink(folder / L"no such entry"));
}

TEST(Links, SymbolicLinkToAFolderIsALink)
{
    const TempDir temp;
    const fs::path target = temp / L"target";
    const fs::path link = temp / L"link";
    fs::create_directory(target);
    const bool made = CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // Wine answers success without making the link.
    if (!made || GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system cannot make symbolic links here (error " << GetLastError() << ")";
    EXPECT_TRUE(Native().IsLink(link));
    EXPECT_FALSE(Native().IsLink(target));
    // Removes the link itself and leaves its target, before TempDir clears the folder.
    RemoveDirectoryW(link.c_str());
}

// ---------------------------------------------------------------------------
// Existence and removal, which take NTFS stream paths ("file:stream") too.

class EntryQueries : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile(file, "content");
        fs::create_directory(folder);
    }

    // Declared first because the paths below are built from it, and members are initialised in the
    // order of their declaration.
    const TempDir temp;
    const fs::path file = temp / L"d3d11.dll";
    const fs::path folder = temp / L"folder";
    // Joined as text, since the stream's name continues the file's own: d3d11.dll:Zone.Identifier.
    // The / operator would put a separator between them.
    const fs::path stream = fs::path(file.native() + L":Zone.Identifier");
};

TEST_F(EntryQueries, ExistsAnswersForFilesFoldersAndAbsentPaths)
{
    EXPECT_TRUE(Native().Exists(file));
    EXPECT_TRUE(Native().Exists(folder));
    EXPECT_FALSE(Native().Exists(temp / L"missing.dll"));
    // Here the parent folder is absent too, which Windows reports with another error than an
    // absent file. Both have to come out as false.
    EXPECT_FALSE(Native().Exists(temp / L"missing" / L"d3d11.dll"));
    EXPECT_FALSE(Native().Exists(stream)) << "a file without the mark";
    EXPECT_FALSE(Native().Exists(fs::path((temp / L"missing.dll").native() + L":Zone.Identifier")));
}

TEST_F(EntryQueries, RemoveFileRemovesWhatIsThereAndTellsWhenNothingWas)
{
    EXPECT_TRUE(Native().RemoveFile(file));
    EXPECT_FALSE(fs::exists(file));
    // A second removal finds nothing and returns false: an absent file is an answer here, not an
    // error.
    EXPECT_FALSE(Native().RemoveFile(file));
    EXPECT_FALSE(Native().RemoveFile(temp / L"missing" / L"d3d11.dll"));
}

TEST_F(EntryQueries, MarkOfADownloadedFileIsSeenAndRemovedAlone)
{
    const HANDLE created = CreateFileW(stream.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (created == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this file system has no alternate data streams (error " << GetLastError() << ")";
    // The handle shares nothing, so the stream could not be removed while it is open.
    CloseHandle(created);

    EXPECT_TRUE(Native().Exists(stream));
    EXPECT_TRUE(Native().RemoveFile(stream));
    EXPECT_FALSE(Native().Exists(stream));
    EXPECT_TRUE(Native().Exists(file)) << "removing the mark removed the file";
}

// ---------------------------------------------------------------------------
// Replacing files whole: the temporary file and the rename through Win32.

TEST_F(EntryQueries, AFileHeldOpenByAnotherProgramIsNotReplacedAndTheErrorSaysSo)
{
    WriteFile(temp / L"new.dll", "new");
    // The wait for the file to be let go is shortened: it never is here.
    platform::InUseRetry brief;
    // The time is in milliseconds, as the pause below hands its count straight to Sleep.
    brief.bound = platform::InUseRetry::Duration(100);
    brief.pause = [](platform::InUseRetry::Duration pause) { Sleep(static_cast<DWORD>(pause.count())); };
    const platform::RunFolders folders(std::vector<fs::path>{}, brief);
    // Held the way a running game holds its DLL: nobody may delete or rename it.
    const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Share modes bind handles and not processes, so a handle of this same program stands in for
    // the other one. It shares reading only, which makes a request to delete or rename the file
    // fail with a sharing violation.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try
    {
        ReplaceWithCopy(platform::FileSystemOfRun(SystemPlatform(), folders), temp / L"new.dll", file);
        // Not fatal, so the test still goes on to close the handle.
        ADD_FAILURE() << "the held file was replaced";
    }
    catch (const InstallError& error)
    {
        EXPECT_EQ(error.what(), "Unable to replace \"" + PathToUtf8(file) +
                                    "\": the file is in use by another program. Close it, then try again.");
    }
    CloseHandle(held);
    EXPECT_EQ(ReadFile(file), "content");
    // The copy is written to a temporary file beside the target first, and a replacement that
    // fails must not leave it behind.
    EXPECT_FALSE(fs::exists(PartialPathFor(file)));
}

TEST_F(EntryQueries, KindsAreToldWithoutFollowingLinks)
{
    EXPECT_EQ(Native().KindOf(file), platform::EntryKind::File);
    EXPECT_EQ(Native().KindOf(folder), platform::EntryKind::Directory);
    EXPECT_EQ(Native().KindOf(temp / L"missing"), platform::EntryKind::Missing);
    EXPECT_EQ(Native().KindOf(temp / L"missing" / L"below"), platform::EntryKind::Missing);
    const fs::path junction = temp / L"junction";
    if (!MakeLink(folder, junction, true))
        GTEST_SKIP() << "this system makes no junctions or folder links here";
    // The junction leads to a folder, yet the answer is Link: the entry itself is judged, not what
    // it points to.
    EXPECT_EQ(Native().KindOf(junction), platform::EntryKind::Link);
}

} // namespace

// Under Wine every program of a prefix runs as its one user: the process has
// an account, and the desktop's owner, where a shell answers, is the same one,
// so the documents folder stays the process's own.
TEST(Accounts, TheProcessAndTheDesktopAreOneUserUnderWine)
{
    const auto process = SystemPlatform().ProcessUser();
    ASSERT_TRUE(process);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(process->sid.rfind("S-1-5-", 0), 0u) << process->sid;
    EXPECT_FALSE(process->name.empty());
    const auto desktop = SystemPlatform().DesktopUser();
    // Without a shell there is no desktop user to compare, and the test ends with the process's
    // own account checked.
    if (desktop)
    {
        EXPECT_EQ(desktop->sid, process->sid);
        EXPECT_EQ(SystemPlatform().DesktopUserDocumentsFolder(), SystemPlatform().DocumentsFolder());
    }
}

// The read-only attribute makes a file unwritable even for an administrator.
TEST(WritableFiles, TheReadOnlyAttributeMakesAFileUnwritable)
{
    const TempDir temp;
    const std::filesystem::path file = temp / "Options.ini";
    WriteFile(file, "forcedx9 = 1\n");
    EXPECT_TRUE(SystemPlatform().IsWritableFile(file));
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(SystemPlatform().IsWritableFile(file));
    // Takes the read-only attribute off again, because Windows refuses to delete a file that has
    // it and the temporary folder has to go.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(SystemPlatform().IsWritableFile(temp / "missing.ini"));
}

namespace
{
// Wine's load order of one DLL for one program, through the registry of the
// prefix's current user. A program name of the test's own keeps the game's
// setting out of it.
TEST(WineLoadOrder, IsReadSetAndRemovedWithTheKeysMadeForIt)
{
    if (!RunningUnderWine())
        GTEST_SKIP() << "Windows itself has no load orders of Wine's";
    const platform::Platform& system = SystemPlatform();
    const std::string program = "klem_load_order_test.exe";
    const std::wstring appKey = L"Software\\Wine\\AppDefaults\\klem_load_order_test.exe";
    // Clears what an interrupted run may have left, since the first read expects no key. The
    // result is ignored: usually there is nothing to delete.
    RegDeleteTreeW(HKEY_CURRENT_USER, appKey.c_str());

    auto found = system.ReadWineDllOverride(program, "d3d11");
    // The answer is present even though the key is not: the absence is told by keyExists and
    // Value::Missing inside it.
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->keyExists);
    EXPECT_EQ(found->value, platform::WineDllOverride::Value::Missing);

    system.SetWineDllOverride(program, "d3d11", "native,builtin");
    // Asked in capitals after being set in small letters: registry value names ignore case, so it
    // is the same entry.
    found = system.ReadWineDllOverride(program, "D3D11");
    EXPECT_TRUE(found->keyExists);
    EXPECT_EQ(found->value, platform::WineDllOverride::Value::Text);
    EXPECT_EQ(found->text, "native,builtin");

    // Another value keeps the key; once it is gone too, both keys made go.
    const DWORD number = 1;
    HKEY key = nullptr;
    // Opens the key without creating it, so this also shows that SetWineDllOverride put its value
    // under DllOverrides.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (appKey + L"\\DllOverrides").c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"dxgi", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    RegCloseKey(key);
    // A DWORD is reported as NotText, apart from Missing, so a value of another type is not
    // mistaken for an absent one.
    EXPECT_EQ(system.ReadWineDllOverride(program, "dxgi")->value, platform::WineDllOverride::Value::NotText);
    // The dxgi value is still there, so this removal takes only d3d11 and leaves the key. The
    // removal of dxgi further down empties it, and then DllOverrides and the program's key above
    // it both go.
    system.RemoveWineDllOverride(program, "d3d11", true);
    found = system.ReadWineDllOverride(program, "d3d11");
    EXPECT_TRUE(found->keyExists);
    EXPECT_EQ(found->value, platform::WineDllOverride::Value::Missing);
    system.RemoveWineDllOverride(program, "dxgi", true);
    HKEY gone = nullptr;
    // Looking for the upper key is enough: a registry key cannot be gone while one below it
    // remains.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, appKey.c_str(), 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(system.IsWineServerRunning()) << "the registry is reached through the server, never its files";
}
} // namespace
