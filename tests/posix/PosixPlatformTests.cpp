#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <system_error>

#include "PeBuilder.h"
#include "PipeWatchdog.h"
#include "ScopedEnvironment.h"
#include "TestPrefix.h"
#include "Utf16Bytes.h"
#include "platform/Platform.h"
#include "platform/posix/PeImage.h"
#include "platform/posix/VulkanProbe.h"
#include "platform/posix/WineRegistry.h"

using namespace engine;

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// The same key in two spellings: as a caller asks for it, and as a line of the registry file with
// doubled backslashes. They also differ in case, SOFTWARE against Software, so the tests that use
// both rely on lookups that ignore case.
const std::wstring GameKey = L"SOFTWARE\\Maxis\\The Sims 4";
const std::string GameKeyLine = "[Software\\\\Maxis\\\\The Sims 4] 1700000000\n";
// In bytes, not characters: 260 bytes hold 130 UTF-16 units, one of which is the closing NUL.
constexpr std::size_t RegistryBuffer = 260;

// Returns the path so that a test case can create its file and hand it on in one expression.
fs::path WriteBytes(const fs::path& file, const Bytes& bytes)
{
    WriteFile(file, std::string(bytes.begin(), bytes.end()));
    return file;
}

// Throws on failure, since a test that went on without its pipe would check a missing file
// instead.
fs::path MakePipe(const fs::path& path)
{
    if (mkfifo(path.c_str(), 0600) != 0)
        throw std::system_error(errno, std::generic_category(), "mkfifo " + path.string());
    return path;
}

// The target comes first. It is stored as given, so a relative one is resolved from the folder of
// the link.
fs::path MakeLink(const fs::path& target, const fs::path& link)
{
    fs::create_symlink(target, link);
    return link;
}

// The variables are set only until this returns. The platform therefore has to take in all it
// needs from them while it is created; later questions are asked under the restored environment.
std::unique_ptr<platform::Platform> PlatformFor(const ScopedEnvironment::Values& environment)
{
    const ScopedEnvironment scoped(environment);
    return platform::CreateNativePlatform();
}

// A prefix with drive C:, a user "alice" and system32, seen through the native platform.
class NativePlatform : public testing::Test
{
protected:
    // Each call makes a new platform, so files changed between two calls are seen afresh.
    std::unique_ptr<platform::Platform> Create(ScopedEnvironment::Values environment = {}) const
    {
        // emplace leaves an existing entry alone, so a value passed by the test wins over these
        // defaults. That includes an empty optional, which unsets the variable: {"USER",
        // std::nullopt} is not turned back into "alice".
        environment.emplace("WINEPREFIX", m_prefix.Root().string());
        environment.emplace("USER", "alice");
        environment.emplace("HOME", m_home.path().string());
        return PlatformFor(environment);
    }

    TestPrefix m_prefix;
    TempDir m_home;
};

// The expected size counts bytes, with the NUL of a text; an empty size means that the query must
// find nothing.
struct RegistryCase
{
    const char* name;
    std::string systemReg; // after the key line
    std::optional<std::size_t> size;
};

void PrintTo(const RegistryCase& c, std::ostream* out)
{
    *out << c.name;
}

// Writes count bytes of value 0x41 as a registry hex value, 24 to a line, with a backslash at the
// end of each line that continues.
std::string HexBytes(std::size_t count)
{
    std::string text = "hex:";
    for (std::size_t i = 0; i < count; ++i)
        text += std::string(i % 24 == 23 ? "41,\\\n  " : "41,");
    // Cuts from the last comma on, which also removes a line continuation when count is a multiple
    // of 24. For 24 bytes the text would otherwise end in a backslash and an empty line.
    return text.substr(0, text.rfind(','));
}

// Uses WithParamInterface instead of TestWithParam because NativePlatform already derives from
// testing::Test, and a second such base would be ambiguous.
class MachineRegistry : public NativePlatform, public testing::WithParamInterface<RegistryCase>
{
};

// The value comes back as a 260-byte query would leave it: all of it, or nothing.
TEST_P(MachineRegistry, AnswersLikeA260ByteQuery)
{
    const auto& c = GetParam();
    m_prefix.WriteRegistry("system.reg", GameKeyLine + c.systemReg + "\n");
    const auto value = Create()->QueryMachineRegistryValue(GameKey, L"Install Dir", RegistryBuffer);
    // Ends the test when only one side has a value, so that the expected size is dereferenced only
    // if it exists.
    ASSERT_EQ(value.has_value(), c.size.has_value());
    if (value)
    {
        EXPECT_EQ(value->size(), *c.size);
    }
}

// The limit from both sides: 129 units and a NUL are 130 * 2 = 260 bytes and fit, 130 units need
// 262 and don't. The escaped case counts after decoding: 64 letters plus 130 backslashes that
// stand for 65 give 129 units again. Binary data gets no NUL, so exactly 260 bytes fit. An empty
// text is still 2 bytes, its NUL alone.
INSTANTIATE_TEST_SUITE_P(
    PosixPlatform, MachineRegistry,
    testing::Values(RegistryCase{"Text129UnitsFits", "\"Install Dir\"=\"" + std::string(129, 'a') + "\"", 260},
                    RegistryCase{"Text130UnitsDoesNot", "\"Install Dir\"=\"" + std::string(130, 'a') + "\"",
                                 std::nullopt},
                    RegistryCase{"EscapedText129Units",
                                 "\"Install Dir\"=\"" + std::string(64, 'a') + std::string(65 * 2, '\\') + "\"", 260},
                    RegistryCase{"Binary260Bytes", "\"Install Dir\"=" + HexBytes(260), 260},
                    RegistryCase{"Binary261Bytes", "\"Install Dir\"=" + HexBytes(261), std::nullopt},
                    RegistryCase{"EmptyText", "\"Install Dir\"=\"\"", 2},
                    RegistryCase{"OtherValueOnly", "\"InstallDir\"=\"C:\\\\x\"", std::nullopt},
                    RegistryCase{"Malformed", "\"Install Dir\"=\"C:\\\\unterminated", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativePlatform, RegistryValueIsUtf16WithItsNul)
{
    // Key and value names differ in case from the query. The file holds the no-break space as the
    // escape \x00a0, which has to come back as the single unit U+00A0.
    m_prefix.WriteRegistry("system.reg", "[SOFTWARE\\\\maxis\\\\THE SIMS 4] 1\n"
                                         "\"install dir\"=\"E:\\\\Jeux\\\\Les\\x00a0Sims 4\\\\\"\n");
    const auto value = Create()->QueryMachineRegistryValue(GameKey, L"Install Dir", RegistryBuffer);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, Utf16Bytes(u"E:\\Jeux\\Les\u00a0Sims 4\\"));
}

// Three ways for the registry to be unusable, each giving "not found" and no exception: no file, a
// file of another kind, and a folder in its place.
TEST_F(NativePlatform, MissingOrDamagedSystemRegIsNotFound)
{
    const auto query = [this] { return Create()->QueryMachineRegistryValue(GameKey, L"Install Dir", 260); };
    EXPECT_FALSE(query().has_value());
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // and the E of ELF is one.
    WriteFile(m_prefix.Root() / "system.reg", "\x7f" "ELF\x02\x01\x01 not a registry [\"Install Dir\"=\"x\"]");
    EXPECT_FALSE(query().has_value());
    fs::remove(m_prefix.Root() / "system.reg");
    fs::create_directory(m_prefix.Root() / "system.reg");
    EXPECT_FALSE(query().has_value());
}

// make puts something at the path of system.reg; found tells whether the value may be read from
// it.
struct SystemRegCase
{
    const char* name;
    std::function<void(const fs::path& systemReg)> make;
    bool found;
};

void PrintTo(const SystemRegCase& c, std::ostream* out)
{
    *out << c.name;
}

class SystemRegFile : public NativePlatform, public testing::WithParamInterface<SystemRegCase>
{
};

// Paired with the header and GameKeyLine this is a complete registry, so in the cases below only
// the kind or the size of the file can decide.
const std::string InstallDirLine = "\"Install Dir\"=\"C:\\\\Games\\\\The Sims 4\"\n";

// Only a regular file of a bounded size is read as the registry: a pipe, a
// device or a huge file counts as missing, and nothing waits or fills memory.
TEST_P(SystemRegFile, IsReadOnlyWhenARegularFileOfBoundedSize)
{
    const fs::path systemReg = m_prefix.Root() / "system.reg";
    GetParam().make(systemReg);
    // Has to follow make: the watchdog looks at the path once, in its constructor, and starts its
    // thread only if it leads to a FIFO. It follows links, so the link to a pipe is guarded too.
    const PipeWatchdog watchdog(systemReg);
    const auto value = Create()->QueryMachineRegistryValue(GameKey, L"Install Dir", RegistryBuffer);
    EXPECT_EQ(value.has_value(), GetParam().found);
    // Checked after the query has returned. Without it, a reader that the watchdog had released
    // would still report a missing value and pass.
    EXPECT_FALSE(watchdog.Fired()) << "the registry was read from a pipe that had no writer";
}

INSTANTIATE_TEST_SUITE_P(
    PosixPlatform, SystemRegFile,
    testing::Values(
        SystemRegCase{"Pipe", [](const fs::path& file) { MakePipe(file); }, false},
        SystemRegCase{"LinkToAPipe",
                      [](const fs::path& file) { MakeLink(MakePipe(file.parent_path() / "pipe"), file); }, false},
        SystemRegCase{"LinkToDevZero", [](const fs::path& file) { MakeLink("/dev/zero", file); }, false},
        SystemRegCase{"OverTheSizeCap",
                      [](const fs::path& file) {
                          WriteFile(file, RegistryFileHeader + GameKeyLine + InstallDirLine);
                          // One byte above the cap, with valid content at the start: a reader that
                          // stopped at the cap instead of refusing the file would find the value.
                          fs::resize_file(file, platform::posix::MaxRegistryFileBytes + 1); // sparse
                      },
                      false},
        SystemRegCase{"AtTheSizeCap",
                      [](const fs::path& file) {
                          WriteFile(file, RegistryFileHeader + GameKeyLine + InstallDirLine);
                          // The cap itself is still allowed. The zero bytes that fill the file
                          // after the value must not hide it.
                          fs::resize_file(file, platform::posix::MaxRegistryFileBytes);
                      },
                      true},
        SystemRegCase{"LinkToARegularFile",
                      [](const fs::path& file) {
                          WriteFile(file.parent_path() / "real.reg", RegistryFileHeader + GameKeyLine + InstallDirLine);
                          // The relative target is found beside the link, in the prefix's root.
                          // Links are allowed as long as they end at a regular file.
                          MakeLink("real.reg", file);
                      },
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// As Wine writes both views into a 64-bit prefix's system.reg: the 32-bit
// one below Software\Wow6432Node, each view reading only its own key.
TEST_F(NativePlatform, EachRegistryViewReadsItsOwnKey)
{
    // Reads the value through one view and turns its bytes into text; an absent value stays
    // distinct from an empty text.
    const auto text = [this](platform::RegistryView view) -> std::optional<std::u16string> {
        const auto data = Create()->QueryMachineRegistryValue(GameKey, L"Install Dir", RegistryBuffer, view);
        if (!data)
            return std::nullopt;
        return platform::posix::RegistryValueText({1, *data});
    };
    // Only the 32-bit key exists, so the native view must not fall back on it. The #time line
    // between the key and its value must be skipped.
    m_prefix.WriteRegistry("system.reg", "[Software\\\\Wow6432Node\\\\Maxis\\\\The Sims 4] 1797354837\n"
                                         "#time=1dd8cb7abc7eb5a\n\"Install Dir\"=\"D:\\\\32\"\n");
    EXPECT_EQ(text(platform::RegistryView::Native), std::nullopt);
    EXPECT_EQ(text(platform::RegistryView::Wow32), u"D:\\32");

    // Replaces the earlier content, so now only the 64-bit key exists and the opposite must hold.
    m_prefix.WriteRegistry("system.reg", GameKeyLine + "\"Install Dir\"=\"D:\\\\64\"\n");
    EXPECT_EQ(text(platform::RegistryView::Native), u"D:\\64");
    EXPECT_EQ(text(platform::RegistryView::Wow32), std::nullopt);
}

// Only folders that exist are listed. The Flatpak one is created first yet expected last, which
// shows a fixed order with the native folder in front.
TEST_F(NativePlatform, SteamFoldersAreThoseBelowTheHomeFolder)
{
    EXPECT_TRUE(Create()->SteamFolders().empty());
    const auto flatpak = m_home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam";
    const auto native = m_home / ".local" / "share" / "Steam";
    fs::create_directories(flatpak);
    fs::create_directories(native);
    EXPECT_EQ(Create()->SteamFolders(), (std::vector<fs::path>{native, flatpak}));
}

// The environment counts when the platform is made, not when it is asked.
TEST_F(NativePlatform, ReadsTheEnvironmentWhenCreated)
{
    const TestPrefix other;
    const auto otherSystem32 = other.MakeDirectory("drive_c/windows/system32");
    other.AddDrive('e', other.Root());
    // Both platforms exist before either is asked, so each has to keep its own prefix; reading
    // WINEPREFIX on demand would give both the same answers.
    const auto first = Create();
    const auto second = Create({{"WINEPREFIX", other.Root().string()}});

    EXPECT_FALSE(first->SystemDirectory().has_value());
    EXPECT_EQ(second->SystemDirectory(), otherSystem32);
    // Host paths go through the dosdevices link of the drive, not straight to drive_c.
    EXPECT_EQ(first->HostPath("C:\\x"), m_prefix.Root() / "dosdevices" / "c:" / "x");
    // Bit 0 is drive A:, so E: is bit 4. Masking out the first platform's drives leaves just the
    // one that was added to the other prefix.
    EXPECT_EQ(second->LogicalDriveMask() & ~first->LogicalDriveMask(), 1u << 4);
}

// Removes the candidates one after another to show their order: the folder of the login user, then
// steamuser's, then nothing.
TEST_F(NativePlatform, DocumentsFolderOfTheLoginUserThenSteamuser)
{
    const auto steamuser = m_prefix.MakeDirectory("drive_c/users/steamuser/Documents");
    const auto alice = m_prefix.MakeDirectory("drive_c/users/alice/Documents");
    EXPECT_EQ(Create()->DocumentsFolder(), alice);
    // There is no folder for "bob", so the name in $USER alone is not enough and steamuser's
    // folder is used.
    EXPECT_EQ(Create({{"USER", "bob"}})->DocumentsFolder(), steamuser);
    // without $USER the login name comes from the user database
    const auto self = m_prefix.MakeDirectory("drive_c/users/" + std::string(getpwuid(getuid())->pw_name) + "/Documents");
    EXPECT_EQ(Create({{"USER", std::nullopt}})->DocumentsFolder(), self);
    // Removes the login user's whole folder, so the same question now falls through to steamuser.
    fs::remove_all(self.parent_path());
    EXPECT_EQ(Create({{"USER", std::nullopt}})->DocumentsFolder(), steamuser);
    fs::remove_all(m_prefix.Root() / "drive_c" / "users");
    EXPECT_FALSE(Create()->DocumentsFolder().has_value());
}

// With a "Personal" entry in user.reg the answer comes from a Windows path. %USERPROFILE% is
// expanded and the result passes through dosdevices/c:, whereas the search among the user folders
// gives a path below drive_c.
TEST_F(NativePlatform, DocumentsFolderFromUserRegPassesThroughTheDrives)
{
    m_prefix.MakeDirectory("drive_c/users/alice/Documents");
    m_prefix.WriteRegistry("user.reg",
                           "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\User Shell Folders] 1\n"
                           "\"Personal\"=str(2):\"%USERPROFILE%\\\\Documents\"\n");
    EXPECT_EQ(Create()->DocumentsFolder(), m_prefix.Root() / "dosdevices" / "c:" / "users" / "alice" / "Documents");
}

TEST_F(NativePlatform, LocaleNameFromTheEnvironment)
{
    using Env = std::optional<std::string>;
    // The variables are listed by rank: LC_ALL beats LC_MESSAGES, which beats LANG, and an empty
    // one counts as unset. The encoding and the modifier are cut off, so sr_RS.UTF-8@latin gives
    // sr-RS. C and POSIX mean en-US, and C.UTF-8 in LC_ALL does so even though LANG names German.
    const struct
    {
        Env lcAll, lcMessages, lang;
        std::wstring expected;
    } cases[] = {
        {std::nullopt, std::nullopt, "de_DE.UTF-8", L"de-DE"},
        {"fr_FR@euro", "es_ES.UTF-8", "de_DE.UTF-8", L"fr-FR"},
        {"", "es_ES.UTF-8", "de_DE.UTF-8", L"es-ES"},
        {std::nullopt, "", "nl_NL", L"nl-NL"},
        {std::nullopt, std::nullopt, "sr_RS.UTF-8@latin", L"sr-RS"},
        {std::nullopt, std::nullopt, "fr", L"fr"},
        {std::nullopt, std::nullopt, "C", L"en-US"},
        {std::nullopt, std::nullopt, "POSIX", L"en-US"},
        {"C.UTF-8", std::nullopt, "de_DE.UTF-8", L"en-US"},
        {std::nullopt, std::nullopt, "", L"en-US"},
        {std::nullopt, std::nullopt, std::nullopt, L"en-US"},
    };
    for (const auto& c : cases)
    {
        // All three variables are passed in every case, unset ones too, so that the locale of the
        // machine running the tests can't leak in.
        const auto platform = Create({{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}});
        EXPECT_EQ(platform->SystemDefaultLocaleName(), c.expected)
            << c.lcAll.value_or("-") << " " << c.lcMessages.value_or("-") << " " << c.lang.value_or("-");
    }
}

// make builds the situation in an empty folder and returns the path to load, which need not exist.
struct LoadCase
{
    const char* name;
    std::function<fs::path(const fs::path& dir)> make; // the path to load
    std::uint32_t errorCode;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class FailedLoad : public NativePlatform, public testing::WithParamInterface<LoadCase>
{
};

TEST_P(FailedLoad, GivesTheErrorCodeOfWindows)
{
    const fs::path path = GetParam().make(m_home.path());
    // Created after make, as it must find the pipe in place, and before the load that could block
    // on it.
    const PipeWatchdog watchdog(path);
    const auto load = Create()->LoadModule(path);
    EXPECT_EQ(load.module, nullptr);
    EXPECT_EQ(load.errorCode, GetParam().errorCode);
    EXPECT_FALSE(watchdog.Fired()) << "the loader waited for a writer of the pipe";
}


// Three Windows error codes tell the cases apart. 126, module not found: the path leads to no
// file. 5, access denied: something is there, but it isn't a regular file. 193, bad image: a
// regular file that is no complete 64-bit DLL or exceeds the size cap.
INSTANTIATE_TEST_SUITE_P(
    PosixPlatform, FailedLoad,
    testing::Values(
        LoadCase{"MissingFile", [](const fs::path& dir) { return dir / "d3d11.dll"; }, 126},
        LoadCase{"MissingDirectory", [](const fs::path& dir) { return dir / "nowhere" / "d3d11.dll"; }, 126},
        LoadCase{"FileAsDirectory",
                 [](const fs::path& dir) {
                     // A file in the place of a folder makes the system report another error than
                     // a missing name does, yet the code must be the same 126.
                     WriteFile(dir / "file", "x");
                     return dir / "file" / "d3d11.dll";
                 },
                 126},
        LoadCase{"Directory",
                 [](const fs::path& dir) {
                     fs::create_directory(dir / "d3d11.dll");
                     return dir / "d3d11.dll";
                 },
                 5},
        LoadCase{"TextFile", [](const fs::path& dir) { return WriteBytes(dir / "d3d11.dll", {'h', 'i'}); }, 193},
        LoadCase{"EmptyFile", [](const fs::path& dir) { return WriteBytes(dir / "d3d11.dll", {}); }, 193},
        LoadCase{"X86Dll",
                 [](const fs::path& dir) {
                     PeBuilder dll({"D3D11CreateDevice"});
                     // An otherwise valid DLL with just its machine field changed to x86, so
                     // nothing else can cause the refusal.
                     dll.Put16(PeBuilder::Machine, 0x014C);
                     return WriteBytes(dir / "d3d11.dll", dll.bytes);
                 },
                 193},
        LoadCase{"Executable",
                 [](const fs::path& dir) {
                     PeBuilder exe({});
                     // These characteristics lack the DLL flag 0x2000, which is all that separates
                     // this image from a loadable one.
                     exe.Put16(PeBuilder::Characteristics, 0x0022);
                     return WriteBytes(dir / "game.exe", exe.bytes);
                 },
                 193},
        LoadCase{"TruncatedDll",
                 [](const fs::path& dir) {
                     auto bytes = PeBuilder({"D3D11CreateDevice"}).bytes;
                     bytes.resize(bytes.size() / 2);
                     return WriteBytes(dir / "d3d11.dll", bytes);
                 },
                 193},
        // Only a regular file is read, and only up to the size cap, so the
        // loader neither waits for a pipe's writer nor reads a device forever.
        LoadCase{"Pipe", [](const fs::path& dir) { return MakePipe(dir / "d3d11.dll"); }, 5},
        LoadCase{"LinkToAPipe",
                 [](const fs::path& dir) { return MakeLink(MakePipe(dir / "pipe"), dir / "d3d11.dll"); }, 5},
        LoadCase{"LinkToDevZero", [](const fs::path& dir) { return MakeLink("/dev/zero", dir / "d3d11.dll"); }, 5},
        LoadCase{"LinkToDevNull", [](const fs::path& dir) { return MakeLink("/dev/null", dir / "d3d11.dll"); }, 5},
        LoadCase{"DllOverTheSizeCap",
                 [](const fs::path& dir) {
                     // A valid DLL before it is enlarged, so only its size can be the reason for
                     // the refusal.
                     const auto dll = WriteBytes(dir / "d3d11.dll", PeBuilder({"D3D11CreateDevice"}).bytes);
                     fs::resize_file(dll, platform::posix::MaxPeFileBytes + 1); // sparse: costs no disk
                     return dll;
                 },
                 193}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the pipes and devices above, this is a regular and valid DLL; only its permissions stand
// in the way, and the code is 5 as well.
TEST_F(NativePlatform, UnreadableFileIsAccessDenied)
{
    // Permissions don't stop root from reading, so the load would succeed there and the test would
    // fail for no reason.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const auto dll = WriteBytes(m_home / "d3d11.dll", PeBuilder({"D3D11CreateDevice"}).bytes);
    fs::permissions(dll, fs::perms::none);
    const auto load = Create()->LoadModule(dll);
    EXPECT_EQ(load.module, nullptr);
    EXPECT_EQ(load.errorCode, 5u);
}

// The request that should succeed on a capable machine. The tests change one number of it at a
// time, 5 for the leading 1 or 0xb100 for 0xb000, to get an invalid argument.
const platform::D3D11DeviceRequest HardwareRequest{1, 0, {0xb000}, 7};

// These DLLs consist of headers and an export table only. The platform can therefore answer just
// from the names it read and its own checks of the request, not by running code in them.
TEST_F(NativePlatform, CraftedDllAnswersFromItsExports)
{
    const auto withExport = Create()->LoadModule(WriteBytes(m_home / "a.dll", PeBuilder({"D3D11CreateDevice"}).bytes));
    ASSERT_NE(withExport.module, nullptr);
    EXPECT_EQ(withExport.errorCode, 0u);
    EXPECT_TRUE(withExport.module->HasExport("D3D11CreateDevice"));
    EXPECT_FALSE(withExport.module->HasExport("D3D11CreateDevice1"));
    EXPECT_FALSE(withExport.module->HasExport(""));
    // The request is refused for its first number before the machine's graphics devices matter, so
    // the result is the same everywhere.
    EXPECT_EQ(withExport.module->CallD3D11CreateDevice({5, 0, {0xb000}, 7}), platform::posix::D3DInvalidArgument);

    const auto without = Create()->LoadModule(WriteBytes(m_home / "b.dll", PeBuilder({"Other"}).bytes));
    ASSERT_NE(without.module, nullptr);
    EXPECT_FALSE(without.module->HasExport("D3D11CreateDevice"));
    // 0x8007007F is Win32 error 127, procedure not found, wrapped as an HRESULT: 0x80070000 plus
    // 0x7F. The cast is needed because the literal doesn't fit a signed 32-bit integer.
    EXPECT_EQ(without.module->CallD3D11CreateDevice(HardwareRequest), static_cast<std::int32_t>(0x8007007F));
}

// The counterpart of the links to pipes and devices: what counts is the file at the end of the
// link, not the link.
TEST_F(NativePlatform, ALinkToARegularDllLoads)
{
    const auto dll = WriteBytes(m_home / "real.dll", PeBuilder({"D3D11CreateDevice"}).bytes);
    const auto load = Create()->LoadModule(MakeLink(dll, m_home / "d3d11.dll"));
    ASSERT_NE(load.module, nullptr) << "error " << load.errorCode;
    EXPECT_TRUE(load.module->HasExport("D3D11CreateDevice"));
}

TEST_F(NativePlatform, WindowsPathNamesHostPathsInsideThePrefix)
{
    const auto platform = Create();
    // The empty last part gives the host path a trailing separator, which has to survive as a
    // trailing backslash.
    EXPECT_EQ(platform->WindowsPath(m_prefix.Root() / "drive_c" / "Program Files" / "EA Games" / "The Sims 4" / ""),
              "C:\\Program Files\\EA Games\\The Sims 4\\");
    // A round trip: HostPath answers with a path through dosdevices/c:, and WindowsPath must
    // recognise that form as well as the drive_c one above.
    EXPECT_EQ(platform->WindowsPath(platform->HostPath("C:\\Games\\The Sims 4")), "C:\\Games\\The Sims 4");
    // A path outside the prefix's drive C: is named through Z:, which stands for the root of the
    // host.
    EXPECT_EQ(platform->WindowsPath("/usr/share"), "Z:\\usr\\share");
}

#ifdef KLEM_DEMO_DLL
// The demo payload's d3d11.dll, built by mingw-w64 from the project's sources.
TEST_F(NativePlatform, RealDllLoadsAndExportsD3D11CreateDevice)
{
    const fs::path dll = KLEM_DEMO_DLL;
    const auto load = Create()->LoadModule(dll);
    ASSERT_NE(load.module, nullptr) << "error " << load.errorCode;
    EXPECT_TRUE(load.module->HasExport("D3D11CreateDevice"));
    // The entry point is reached through the image's header, not by name, so it isn't among the
    // exports.
    EXPECT_FALSE(load.module->HasExport("DllMain"));

    const auto devices = platform::posix::ListVulkanDevices();
    // What the call returns depends on the machine, so the expectation is worked out with the same
    // Vulkan probe. If the devices can't be listed, that counts as not capable.
    const bool capable = devices && platform::posix::HasDirect3D11CapableDevice(*devices);
    EXPECT_EQ(load.module->CallD3D11CreateDevice(HardwareRequest),
              capable ? platform::posix::D3DOk : platform::posix::D3DUnsupported);
    // Holds with or without a capable device: the changed 0xb100 makes the request invalid in
    // itself.
    EXPECT_EQ(load.module->CallD3D11CreateDevice({1, 0, {0xb100}, 7}), platform::posix::D3DInvalidArgument);
}

TEST_F(NativePlatform, RealDllCutShortIsABadImage)
{
    const auto bytes = ReadFile(KLEM_DEMO_DLL);
    // Keeps the three lengths below sensible: each is a real cut, and 64 bytes is far less than
    // half of the file.
    ASSERT_GT(bytes.size(), 1024u);
    // Even one missing byte at the end must be noticed. The first length is spelled as std::size_t
    // so that the list has a single element type.
    for (const std::size_t length : {std::size_t{64}, bytes.size() / 2, bytes.size() - 1})
    {
        WriteFile(m_home / "cut.dll", bytes.substr(0, length));
        EXPECT_EQ(Create()->LoadModule(m_home / "cut.dll").errorCode, 193u) << length;
    }
}
#else
// Keeps the test's name when the DLL is absent, so it shows up as skipped instead of vanishing
// from the results.
TEST_F(NativePlatform, RealDllLoadsAndExportsD3D11CreateDevice)
{
    GTEST_SKIP() << "mingw-w64 was not found, so the demo d3d11.dll was not built";
}
#endif

} // namespace

namespace
{
using platform::WineDllOverride;

// One platform object serves the whole test although user.reg is missing when it is created, so
// each call has to read the file anew.
TEST_F(NativePlatform, WinesLoadOrderIsReadSetAndRemovedInUserReg)
{
    const auto native = Create();
    EXPECT_THROW(native->ReadWineDllOverride("TS4_x64.exe", "d3d11"), std::runtime_error) << "no user.reg";
    WriteFile(m_prefix.Root() / "user.reg", "REGEDIT4\n");
    EXPECT_THROW(native->ReadWineDllOverride("TS4_x64.exe", "d3d11"), std::runtime_error) << "not Wine's";
    // Writing is refused too: a file that isn't in Wine's format must not be altered.
    EXPECT_THROW(native->SetWineDllOverride("TS4_x64.exe", "d3d11", "n"), std::runtime_error);

    // The whole file as it must look again at the end; the header is added here because the final
    // comparison is byte for byte.
    const std::string before = RegistryFileHeader + "[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n"
                                                    "\"dxgi\"=dword:00000001\n";
    m_prefix.WriteRegistry("user.reg", "[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n"
                                       "\"dxgi\"=dword:00000001\n");
    // Narrow permissions, set so that the check after the write can tell whether the file kept
    // them.
    fs::permissions(m_prefix.Root() / "user.reg", fs::perms::owner_read | fs::perms::owner_write);
    // Program and DLL names are matched without regard to case. The key exists here but holds no
    // d3d11, which is reported apart from a missing key.
    auto found = native->ReadWineDllOverride("ts4_X64.EXE", "D3D11");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->keyExists);
    EXPECT_EQ(found->value, WineDllOverride::Value::Missing);
    // The value exists but is a dword, so it counts neither as missing nor as text.
    EXPECT_EQ(native->ReadWineDllOverride("TS4_x64.exe", "dxgi")->value, WineDllOverride::Value::NotText);
    // The key belongs to one program; another executable's name doesn't find it.
    EXPECT_FALSE(native->ReadWineDllOverride("TS4_DX9_x64.exe", "d3d11")->keyExists);

    native->SetWineDllOverride("TS4_x64.exe", "d3d11", "native,builtin");
    found = native->ReadWineDllOverride("TS4_x64.exe", "d3d11");
    EXPECT_EQ(found->value, WineDllOverride::Value::Text);
    EXPECT_EQ(found->text, "native,builtin");
    EXPECT_EQ(fs::status(m_prefix.Root() / "user.reg").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The working file of the write must not stay behind.
    EXPECT_FALSE(fs::exists(m_prefix.Root() / "user.reg.klem-partial"));

    native->RemoveWineDllOverride("TS4_x64.exe", "d3d11", true); // the key keeps its other value
    EXPECT_EQ(ReadFile(m_prefix.Root() / "user.reg"), before);
}

// A user.reg shared with another prefix, through a symbolic or a hard link:
// Wine writes where its path leads, and so does the platform, so the shared
// file gets the value and user.reg stays the link it was.
TEST_F(NativePlatform, AUserRegReachedThroughALinkIsWrittenWhereItLeads)
{
    const auto native = Create();
    const TempDir shared;
    const std::string registry = RegistryFileHeader + "[Software\\\\Wine] 1\n\"Version\"=\"win10\"\n";
    const fs::path userReg = m_prefix.Root() / "user.reg";
    for (const bool symbolic : {true, false})
    {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        // Takes away the link of the previous round, not the file it leads to; if there is none
        // yet, nothing happens.
        fs::remove(userReg);
        const fs::path sharedFile = shared / (symbolic ? "symbolic.reg" : "hard.reg");
        WriteFile(sharedFile, registry);
        if (symbolic)
            fs::create_symlink(sharedFile, userReg);
        else
            fs::create_hard_link(sharedFile, userReg);

        native->SetWineDllOverride("TS4_x64.exe", "*d3d11", "native,builtin");
        const auto found = native->ReadWineDllOverride("TS4_x64.exe", "*d3d11");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->text, "native,builtin");
        // Looks into the shared file directly. Reading through the platform alone would also
        // succeed if the link had been replaced by a private copy.
        EXPECT_NE(ReadFile(sharedFile).find("\"*d3d11\"=\"native,builtin\""), std::string::npos)
            << "the shared file did not get the value";
        EXPECT_EQ(fs::is_symlink(userReg), symbolic);
        // Both names must still lead to one file. For the hard link this is the real check, as
        // renaming a new file over user.reg would split them.
        EXPECT_TRUE(fs::equivalent(userReg, sharedFile));
        native->RemoveWineDllOverride("TS4_x64.exe", "*d3d11", true);
        // The key for the program didn't exist before the value was set, so the removal must take
        // the emptied key away too and leave the bytes as they were.
        EXPECT_EQ(ReadFile(sharedFile), registry);
        EXPECT_TRUE(fs::equivalent(userReg, sharedFile));
        EXPECT_FALSE(fs::exists(shared / (sharedFile.filename().string() + ".klem-before")));
        EXPECT_FALSE(fs::exists(shared / (sharedFile.filename().string() + ".klem-partial")));
    }
}

// A write in place into a file with other names that was stopped half-way
// leaves the old content beside it; the next reading puts it back first, so
// Wine's registry is never left cut.
TEST_F(NativePlatform, AStoppedWriteInPlaceIsPutBackBeforeTheNextReading)
{
    const auto native = Create();
    const TempDir shared;
    // This is the key for all programs, without AppDefaults, which the empty program name below
    // selects.
    const std::string registry = RegistryFileHeader + "[Software\\\\Wine\\\\DllOverrides] 1\n\"*d3d11\"=\"builtin\"\n";
    const fs::path sharedFile = shared / "user.reg";
    WriteFile(sharedFile, registry.substr(0, registry.size() / 2)); // as a write stopped half-way leaves it
    fs::create_hard_link(sharedFile, m_prefix.Root() / "user.reg");
    WriteFile(m_prefix.Root() / "user.reg.klem-before", registry); // beside the name the prefix reads

    // A plain reading is enough to trigger the repair; no write is needed first.
    const auto found = native->ReadWineDllOverride("", "*d3d11");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text, "builtin");
    // The other name of the file sees the repaired content too, so it was restored in place and
    // the hard link still holds.
    EXPECT_EQ(ReadFile(sharedFile), registry);
    EXPECT_FALSE(fs::exists(m_prefix.Root() / "user.reg.klem-before"));
    EXPECT_TRUE(fs::equivalent(sharedFile, m_prefix.Root() / "user.reg"));
}

// The prefix is made fresh for this test and no Wine has been started on it, so the answer must be
// no even if servers for other prefixes are running.
TEST_F(NativePlatform, NoWineServerRunsForAPrefixNoWineUsed)
{
    EXPECT_FALSE(Create()->IsWineServerRunning());
}
} // namespace
