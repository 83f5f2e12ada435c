// The programs Wine runs, read from /proc: first from process tables laid out
// in a temporary folder, then from real processes through the platform.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "ScopedEnvironment.h"
#include "TestPrefix.h"
#include "game/RunningGame.h"
#include "platform/Platform.h"
#include "platform/posix/WineProcesses.h"

using namespace engine;

namespace fs = std::filesystem;
using platform::posix::IsSameFile;
using platform::posix::RunningProgramPaths;
using platform::posix::WinePrefix;

namespace
{
// Any case of these names matches: a command line with ts4_X64.EXE is still found through the
// first one.
const std::vector<std::string> GameNames{"TS4_x64.exe", "TS4_DX9_x64.exe"};
const char* const WindowsGamePath = "C:\\Program Files\\EA Games\\The Sims 4\\Game\\Bin\\TS4_x64.exe";
// The folder part of WindowsGamePath with drive_c in place of C:. The two have to change together,
// or the command line would lead to a place where GameInPrefix wrote no file.
const fs::path GameBinInPrefix = fs::path("drive_c") / "Program Files" / "EA Games" / "The Sims 4" / "Game" / "Bin";

// Ends every item with a NUL, the last one too, as the kernel does in cmdline and environ: {"A=1",
// "B"} gives six bytes. An empty list gives an empty file, which is how a process without a
// command line looks.
std::string NulJoined(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items)
        joined += item + '\0';
    return joined;
}

// A line of /proc/<pid>/maps for a file mapping of path.
std::string MapsLine(const std::string& path)
{
    // The path is the rest of the line after the five fields and may contain spaces, so a reader
    // cannot simply take the last word.
    return "140000000-140001000 r--p 00000000 fe:00 11026521                   " + path + "\n";
}

// An optional left at nullopt leaves its file or link out of the process folder, which is not the
// same as an empty one. Only the command line is written in every case.
struct FakeProcess
{
    std::vector<std::string> arguments;
    std::optional<std::string> maps;
    std::optional<std::vector<std::string>> environment;
    std::optional<fs::path> workingFolder;
};

// A process table shaped like /proc, a prefix the platform reads by default,
// and a second prefix that a process may run in.
class WineProcessesTest : public testing::Test
{
protected:
    fs::path AddProcess(int pid, const FakeProcess& process) const
    {
        const fs::path folder = proc / std::to_string(pid);
        fs::create_directories(folder);
        WriteFile(folder / "cmdline", NulJoined(process.arguments));
        if (process.maps)
            WriteFile(folder / "maps", *process.maps);
        if (process.environment)
            WriteFile(folder / "environ", NulJoined(*process.environment));
        // The link may point to a folder that does not exist. It cannot be made twice, so a pid
        // that has a working folder can be added only once to the same table.
        if (process.workingFolder)
            fs::create_directory_symlink(*process.workingFolder, folder / "cwd");
        return folder;
    }

    // A game executable inside prefix's drive C:, as Wine finds it there.
    static fs::path GameInPrefix(const TestPrefix& prefix, const char* name = "TS4_x64.exe")
    {
        const fs::path file = prefix.Root() / GameBinInPrefix / name;
        WriteFile(file, "MZ");
        return file;
    }

    // Reads the table afresh on each call, so a test adds its processes first and calls this
    // afterwards.
    std::vector<fs::path> Running() const { return RunningProgramPaths(proc, GameNames, defaultPrefix); }

    // Members are initialised in this order: proc is built from temp and defaultPrefix from
    // defaultPrefixFolder, so each must stay below the one it uses.
    TempDir temp;
    const fs::path proc = temp / "proc";
    TestPrefix defaultPrefixFolder;
    TestPrefix otherPrefixFolder;
    const WinePrefix defaultPrefix{defaultPrefixFolder.Root(), {}};
};

// The three sources disagree on purpose: the command line names a path on drive C:, the
// environment names the other prefix, and the map names a Steam folder. The mapped file is never
// created, so the path must come from the map's text, and two mappings of it must give one result.
TEST_F(WineProcessesTest, TheMappedFileIsTakenWhateverTheCommandLineSays)
{
    const fs::path mapped = temp / "Steam Library" / "The Sims 4" / "Game" / "Bin" / "TS4_x64.exe";
    AddProcess(4242, {{WindowsGamePath, "-arg"},
                      MapsLine("/usr/lib/wine/x86_64-unix/ntdll.so") + MapsLine(mapped.string()) +
                          MapsLine(mapped.string()) + "7ffd0000-7ffd1000 rw-p 00000000 00:00 0    [stack]\n",
                      std::vector<std::string>{"WINEPREFIX=" + otherPrefixFolder.Root().string()},
                      std::nullopt});
    EXPECT_EQ(Running(), std::vector<fs::path>{mapped});
}

// Both prefixes hold a game at the same Windows path, so the result shows which prefix was used to
// resolve it.
TEST_F(WineProcessesTest, WithoutAReadableMapTheCommandLineLeadsThroughTheProcessPrefix)
{
    const fs::path inDefault = GameInPrefix(defaultPrefixFolder);
    const fs::path inOther = GameInPrefix(otherPrefixFolder);

    struct Row
    {
        const char* name;
        std::optional<std::vector<std::string>> environment;
        fs::path expected;
    };
    const Row rows[] = {
        {"its WINEPREFIX", std::vector<std::string>{"A=1", "WINEPREFIX=" + otherPrefixFolder.Root().string()}, inOther},
        {"no environment to read: the platform's prefix", std::nullopt, inDefault},
        {"an empty WINEPREFIX: the platform's prefix", std::vector<std::string>{"WINEPREFIX="}, inDefault},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The rows share pid 77. Without this, the environ file of the first row would still be
        // there for the second, which is meant to have none, and would lead to the other prefix.
        fs::remove_all(proc);
        AddProcess(77, {{WindowsGamePath}, std::nullopt, row.environment, std::nullopt});
        const auto running = Running();
        ASSERT_EQ(running.size(), 1u);
        // Compared as files and not as text, because a path that goes through a drive link such as
        // dosdevices/c: is spelled differently but reaches the same file.
        EXPECT_TRUE(IsSameFile(running[0], row.expected)) << running[0];
    }
}

TEST_F(WineProcessesTest, WithoutWinePrefixTheProcessRunsInDotWineOfItsHome)
{
    TempDir home;
    fs::create_directories(home / ".wine" / "dosdevices");
    // The target is relative to the folder that holds the link, so it means .wine/drive_c. That
    // folder appears only when the game file is written below.
    fs::create_directory_symlink("../drive_c", home / ".wine" / "dosdevices" / "c:");
    const fs::path game = home / ".wine" / GameBinInPrefix / "TS4_x64.exe";
    WriteFile(game, "MZ");
    AddProcess(5, {{WindowsGamePath}, std::nullopt, std::vector<std::string>{"HOME=" + home.path().string()},
                   std::nullopt});
    const auto running = Running();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_TRUE(IsSameFile(running[0], game)) << running[0];
}

// Neither file exists, so these paths are formed from the arguments alone. A host path is used
// unchanged. The relative one has its backslash turned into a slash and is joined to the process's
// working folder: Bin\TS4_x64.exe in .../games/Game gives .../games/Game/Bin/TS4_x64.exe.
TEST_F(WineProcessesTest, HostAndRelativeArgumentsAreTakenAsTheyStand)
{
    const fs::path folder = temp / "games" / "Game" / "Bin";
    AddProcess(10, {{(folder / "TS4_DX9_x64.exe").string()}, std::nullopt, std::nullopt, std::nullopt});
    AddProcess(11, {{"Bin\\TS4_x64.exe", "-w"}, std::nullopt, std::nullopt, folder.parent_path()});
    auto running = Running();
    // The order in which a folder lists its entries is not fixed. After sorting, TS4_DX9 comes
    // before TS4_x64, since 'D' sorts before 'x'.
    std::sort(running.begin(), running.end());
    EXPECT_EQ(running, (std::vector<fs::path>{folder / "TS4_DX9_x64.exe", folder.parent_path() / "Bin/TS4_x64.exe"}));
}

// Of all the entries only process 20 may count. Process 21 maps the game's file too but was
// started as notepad.exe: the command line decides whether a process is a game, and the map only
// tells where its file is.
TEST_F(WineProcessesTest, NamesAreComparedWithoutCaseAndOtherEntriesArePassedOver)
{
    const fs::path game = GameInPrefix(defaultPrefixFolder);
    // Wine finds the file whatever the case of its name; the map names it as it is.
    AddProcess(20, {{"C:\\Program Files\\EA Games\\The Sims 4\\Game\\Bin\\ts4_X64.EXE"}, MapsLine(game.string()),
                    std::nullopt, std::nullopt});
    // Other programs, even in the game's folder; a kernel thread has no command line.
    AddProcess(21, {{"C:\\Program Files\\EA Games\\The Sims 4\\Game\\Bin\\notepad.exe"},
                    MapsLine(game.string()), std::nullopt, std::nullopt});
    AddProcess(22, {{}, std::nullopt, std::nullopt, std::nullopt});
    // Names that are no process.
    fs::create_directories(proc / "self");
    // This command line would match, so the entry is left out only because its name is not a
    // number.
    WriteFile(proc / "self" / "cmdline", NulJoined({WindowsGamePath}));
    WriteFile(proc / "uptime", "1.0 1.0\n");

    const auto running = Running();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_TRUE(IsSameFile(running[0], game)) << running[0];
}

// The kernel appends " (deleted)" to the path of a removed file, so that line no longer ends in a
// game name, and wine64 is not one either. With nothing usable in the map, the path is resolved in
// the default prefix as if there were no map.
TEST_F(WineProcessesTest, ARemovedFileOrAnotherNameInTheMapIsNotTaken)
{
    const fs::path game = GameInPrefix(defaultPrefixFolder);
    AddProcess(30, {{WindowsGamePath},
                    MapsLine("/old/Game/Bin/TS4_x64.exe (deleted)") + MapsLine("/usr/lib/wine/wine64"),
                    std::nullopt, std::nullopt});
    const auto running = Running();
    ASSERT_EQ(running.size(), 1u) << "the command line stands in";
    EXPECT_TRUE(IsSameFile(running[0], game)) << running[0];
}

// The files in a and b have the same name and content, yet they are different files. Where nothing
// exists to be looked up, as below gone, the paths are compared once "." is resolved, and a path
// without a file never equals one that has a file.
TEST(WineProcessesSameFile, SameFileThroughALinkOrSpellingAndDifferentFiles)
{
    TempDir temp;
    WriteFile(temp / "a" / "TS4_x64.exe", "MZ");
    WriteFile(temp / "b" / "TS4_x64.exe", "MZ");
    fs::create_directory_symlink(temp / "a", temp / "link");
    EXPECT_TRUE(IsSameFile(temp / "link" / "TS4_x64.exe", temp / "a" / "TS4_x64.exe"));
    EXPECT_TRUE(IsSameFile(temp / "b" / ".." / "a" / "TS4_x64.exe", temp / "a" / "TS4_x64.exe"));
    EXPECT_FALSE(IsSameFile(temp / "b" / "TS4_x64.exe", temp / "a" / "TS4_x64.exe"));
    EXPECT_TRUE(IsSameFile(temp / "gone" / "x.exe", temp / "gone" / "." / "x.exe"));
    EXPECT_FALSE(IsSameFile(temp / "gone" / "x.exe", temp / "a" / "TS4_x64.exe"));
}

// A real process whose command line names a game executable the way Wine
// leaves it, while it runs something harmless; ended with the object.
class NamedProcess
{
public:
    // posix_spawn takes the program's path apart from argv, so /bin/sleep runs while /proc shows
    // firstArgument as its command. The process gets just the given environment and inherits
    // nothing from the test. The pointers need to last only for the call.
    NamedProcess(const std::string& firstArgument, const std::vector<std::string>& environment)
    {
        std::vector<char*> argv{const_cast<char*>(firstArgument.c_str()), const_cast<char*>("30"), nullptr};
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, "/bin/sleep", nullptr, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
    }
    ~NamedProcess() { End(); }
    // A copy would hold the same pid, and both objects would kill and wait for it.
    NamedProcess(const NamedProcess&) = delete;
    NamedProcess& operator=(const NamedProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    // May be called again, as the destructor does after an explicit call. The check on m_pid
    // matters because kill with -1 signals every process the user may signal. waitpid reaps the
    // child, so its /proc entry is gone when this returns.
    void End()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

TEST(WineProcessesNative, TheGameIsRunningWhileAProcessRunsFromItsExecutable)
{
    TestPrefix prefix;
    const fs::path gameDirectory = prefix.Root() / "drive_c" / "Program Files" / "EA Games" / "The Sims 4";
    WriteFile(gameDirectory / "Game" / "Bin" / "TS4_x64.exe", "MZ");
    WriteFile(gameDirectory / "Game" / "Bin" / "TS4_DX9_x64.exe", "MZ");
    TempDir other;
    WriteFile(other / "Game" / "Bin" / "TS4_x64.exe", "MZ");

    // Declared outside the block so that the platform outlives the variable, which is set only
    // while the platform is created.
    std::unique_ptr<platform::Platform> native;
    {
        const ScopedEnvironment environment({{"WINEPREFIX", prefix.Root().string()}});
        native = platform::CreateNativePlatform();
    }
    ASSERT_FALSE(IsGameRunning(*native, gameDirectory));

    struct Row
    {
        const char* name;
        std::string firstArgument;
        std::vector<std::string> environment;
    };
    // The host path needs no prefix, so its environment is empty. The Windows path can be resolved
    // only through WINEPREFIX, and it names the other executable so that both are covered.
    const Row rows[] = {
        {"host path", (gameDirectory / "Game" / "Bin" / "TS4_x64.exe").string(), {}},
        {"Windows path in the prefix",
         "C:\\Program Files\\EA Games\\The Sims 4\\Game\\Bin\\TS4_DX9_x64.exe",
         {"WINEPREFIX=" + prefix.Root().string()}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NamedProcess game(row.firstArgument, row.environment);
        ASSERT_TRUE(game.Started());
        // The new process has its command line once it runs sleep.
        bool running = false;
        // Tries up to 100 times, 20 ms apart, so it gives up after about two seconds.
        for (int attempt = 0; attempt < 100 && !running; ++attempt)
        {
            running = IsGameRunning(*native, gameDirectory);
            if (!running)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(running);
        EXPECT_FALSE(IsGameRunning(*native, other.path())) << "the same name in another folder";
        game.End();
        EXPECT_FALSE(IsGameRunning(*native, gameDirectory));
    }
}
} // namespace

namespace
{
// Wine's server for a prefix works in a folder named after the prefix's device
// and inode; only a process working in that folder serves it.
TEST_F(WineProcessesTest, AWineServerServesThePrefixWhoseFolderItWorksIn)
{
    const std::string name = platform::posix::WineServerFolderName(defaultPrefixFolder.Root());
    ASSERT_EQ(name.rfind("server-", 0), 0u) << name;
    // The call is given only the process table and the prefix, so this folder can be reached only
    // through a process's cwd link.
    const fs::path serverFolders = temp / "tmp" / "wine-Abc123";
    fs::create_directories(serverFolders / name);
    fs::create_directories(serverFolders / platform::posix::WineServerFolderName(otherPrefixFolder.Root()));

    // Each of these three meets only part of the condition: a server working in the other prefix's
    // folder, a different program inside the prefix itself, and a server whose working folder
    // cannot be read.
    AddProcess(10, {{"/usr/lib/wine/wineserver64"},
                    std::nullopt,
                    std::nullopt,
                    serverFolders / platform::posix::WineServerFolderName(otherPrefixFolder.Root())});
    AddProcess(11, {{"bash"}, std::nullopt, std::nullopt, defaultPrefixFolder.Root()});
    AddProcess(12, {{"/usr/lib/wine/wineserver64"}, std::nullopt, std::nullopt, std::nullopt}); // another user's
    EXPECT_FALSE(platform::posix::IsWineServerRunning(proc, defaultPrefixFolder.Root()));

    AddProcess(13, {{"/usr/lib/wine/wineserver64", "-p0"}, std::nullopt, std::nullopt, serverFolders / name});
    EXPECT_TRUE(platform::posix::IsWineServerRunning(proc, defaultPrefixFolder.Root()));
    EXPECT_FALSE(platform::posix::IsWineServerRunning(proc, temp / "no prefix here"));
}

// A real wineserver, started for a prefix folder of the test's own and ended
// with wineserver -k, seen through the native platform.
TEST(RealWineServer, IsSeenForItsPrefixUntilItEnds)
{
    if (std::system("command -v wineserver >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Wine is not installed";
    TestPrefix prefix;
    TempDir home;
    // Stays in force to the end of the test, since the wineserver commands started below inherit
    // it and find their prefix through it.
    const ScopedEnvironment environment(
        {{"WINEPREFIX", prefix.Root().string()}, {"HOME", home.path().string()}, {"WINEDEBUG", "-all"}});
    const auto native = platform::CreateNativePlatform();
    EXPECT_FALSE(IsWineRunning(*native));

    ASSERT_EQ(std::system("wineserver -p >/dev/null 2>&1"), 0);
    // The result is kept and checked only after the server has been stopped, so a failed check
    // does not leave it running. Waiting with -w makes sure that the last check does not meet a
    // server still shutting down.
    const bool seen = IsWineRunning(*native);
    std::system("wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1");
    EXPECT_TRUE(seen);
    EXPECT_FALSE(IsWineRunning(*native));
}
} // namespace
