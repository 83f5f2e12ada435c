// The install procedure when the disk fills up and when the process is killed
// at any file-changing system call: every file the user had stays whole (old
// or new content, never a part), and the next run finishes the job and leaves
// no temporary file behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "PeBuilder.h"
#include "ShellRun.h"
#include "TempDir.h"
#include "TreeSnapshot.h"
#include "base/Sha256.h"
#include "game/InstallRecord.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
bool Available(const char* program)
{
    return RunShell(std::string("command -v ") + program + " >/dev/null").status == 0;
}

// A payload DLL the loader accepts, padded to a size that takes several blocks.
std::string ModDll(char fill)
{
    PeBuilder image({"D3D11CreateDevice"});
    std::string bytes(image.bytes.begin(), image.bytes.end());
    bytes.resize(12288, fill);
    return bytes;
}

const std::string OldDll = std::string(12288, 'o');
const std::string NewDll = ModDll('n');
const std::string UserOptions = "[options]\r\nforcedx9 = 1\r\nfullscreen = 1\r\n";
const std::string EditedOptions = "[options]\r\nforcedx9 = 0\r\nfullscreen = 1\r\n";
const std::string UsersOwnBackup = "[options]\r\nthe user's own backup\r\n";
const std::string UserRegistry = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                                 "#arch=win64\n\n[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n"
                                 "\"d3d11\"=\"builtin\"\n";
const std::string NewerDll = ModDll('m');

// The mod folder of the earlier version and of the payload, in the shape
// Snapshot gives: a kill anywhere leaves one of them whole in Mods.
const std::map<std::string, std::string> OldModFolder = {
    {"klem.package", "old package"}, {"old only.package", "old only"}, {"scripts/old.ts4script", "old script"}};
const std::map<std::string, std::string> NewModFolder = {
    {"klem.package", "new package"}, {"scripts/new.ts4script", "new script"}, {"scripts/more.ts4script", "more"}};

std::map<std::string, std::string> WithFolders(const std::map<std::string, std::string>& files)
{
    std::map<std::string, std::string> tree = files;
    for (const auto& [name, content] : files)
        for (fs::path folder = fs::path(name).parent_path(); !folder.empty(); folder = folder.parent_path())
            tree[folder.generic_string()] = "<dir>";
    return tree;
}

// A game with an earlier version of the mod installed, its documents folder
// and the new payload; the engine runs on the native platform in a prefix of
// its own.
class Sandbox
{
public:
    explicit Sandbox(const fs::path& root) : root(root), game(root / "game"), docs(root / "docs"), payload(root / "payload")
    {
        WriteFile(game / "Game" / "Bin" / "TS4_x64.exe", "MZ");
        WriteFile(game / "Game" / "Bin" / "d3d11.dll", OldDll);
        WriteFile(docs / "Options.ini", UserOptions);
        WriteFile(docs / "Options.ini.backup", UsersOwnBackup);
        WriteFile(docs / "KLEM" / "Settings.ini", "user settings");
        for (const auto& [name, content] : OldModFolder)
            WriteFile(docs / "Mods" / "KLEM Mod" / name, content);
        WriteFile(payload / "d3d11.dll", NewDll);
        WriteFile(payload / "KLEM" / "Settings.ini", "payload settings");
        for (const auto& [name, content] : NewModFolder)
            WriteFile(payload / "KLEM Mod" / name, content);
        // A prefix whose registry the installation reads and writes: Wine's
        // load order is recorded and set like the files.
        WriteFile(root / "prefix" / "user.reg", UserRegistry);
    }

    // The runner's command line, optionally behind a prefix such as strace.
    std::string Command(const std::string& wrapper = "", const char* procedure = "install") const
    {
        return "cd " + Quoted(payload) + " && WINEPREFIX=" + Quoted(root / "prefix") + " " + wrapper + " " +
               KLEM_ENGINE_RUNNER + " " + procedure + " " + Quoted(game) + " " + Quoted(docs);
    }

    const fs::path root, game, docs, payload;
};

std::map<std::string, std::string> Prefixed(const std::string& folder, const std::map<std::string, std::string>& tree)
{
    std::map<std::string, std::string> prefixed = {{folder, "<dir>"}};
    for (const auto& [name, content] : tree)
        prefixed[folder + "/" + name] = content;
    return prefixed;
}

std::string Listed(const std::map<std::string, std::string>& tree)
{
    std::string listed;
    for (const auto& [name, content] : tree)
        listed += "\n  " + name + ": " + content;
    return listed;
}

std::vector<std::string> FilesNamed(const fs::path& root, const std::string& suffix)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

// The contents of the options file and of all its backups.
std::multiset<std::string> OptionsVersions(const fs::path& docs)
{
    std::multiset<std::string> versions;
    for (const auto& entry : fs::directory_iterator(docs))
        if (entry.path().filename().string().rfind("Options.ini", 0) == 0 &&
            entry.path().filename().string().find(".klem-partial") == std::string::npos)
            versions.insert(ReadFile(entry.path()));
    return versions;
}
// Whether the old DLL, which is not the mod's, is whole under its own name or
// one it is kept under.
bool OldDllIsWholeSomewhere(const fs::path& bin)
{
    for (const auto& entry : fs::directory_iterator(bin))
        if (entry.path().filename().string().rfind("d3d11.dll", 0) == 0 &&
            entry.path().filename().string().find(".klem-partial") == std::string::npos &&
            ReadFile(entry.path()) == OldDll)
            return true;
    return false;
}

// Each killed run is followed by a whole one; on a memory-backed folder the
// flushes they make cost nothing.
fs::path FastTemporaryFolder()
{
    std::error_code missing;
    return fs::is_directory("/dev/shm", missing) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                    : fs::temp_directory_path();
}
// An installation with folder (the sandbox's game or documents folder)
// copied onto a 256 KiB disk of its own, in a mount namespace of its own,
// with freeBytes left free there; that folder as the installation left it is
// copied into out afterwards. Status 77: the machine mounts no tmpfs here.
Outcome InstallOnSmallDisk(const Sandbox& sandbox, const fs::path& folder, int freeBytes, const fs::path& disk,
                           const fs::path& out)
{
    fs::create_directories(disk);
    fs::create_directories(out);
    const fs::path onDisk = disk / folder.filename();
    const fs::path game = folder == sandbox.game ? onDisk : sandbox.game;
    const fs::path docs = folder == sandbox.docs ? onDisk : sandbox.docs;
    const std::string script =
        "mount -t tmpfs -o size=256k tmpfs " + Quoted(disk) + " || exit 77; cp -a " + Quoted(folder) + " " +
        Quoted(disk) + " && (dd if=/dev/zero of=" + Quoted(disk / "filler") + " bs=4096 2>/dev/null; truncate -s -" +
        std::to_string(freeBytes) + " " + Quoted(disk / "filler") + ") && cd " + Quoted(sandbox.payload) +
        " && WINEPREFIX=" + Quoted(sandbox.root / "prefix") + " " + KLEM_ENGINE_RUNNER + " install " + Quoted(game) +
        " " + Quoted(docs) + "; cp -a " + Quoted(onDisk) + " " + Quoted(out);
    return RunShell("unshare -m sh -c " + Quoted(script));
}
} // namespace

TEST(FullDisk, TheOldDllStaysWholeAndTheLogSaysWhy)
{
    if (geteuid() != 0 || !Available("unshare"))
        GTEST_SKIP() << "needs root and unshare to mount a small disk in a namespace of its own";
    const TempDir temp;
    const Sandbox sandbox(temp.path());
    const fs::path disk = temp / "disk", out = temp / "out";

    // The disk holds the game with the old DLL and leaves 8 KiB free: less than
    // the new DLL needs.
    const Outcome run = InstallOnSmallDisk(sandbox, sandbox.game, 8192, disk, out);
    if (run.status == 77)
        GTEST_SKIP() << "this machine refuses to mount a tmpfs here: " << run.output;

    // The old DLL is no release of the mod (it has no version resource and
    // other bytes than the payload's): the copy that keeps it until the run
    // completes is the first write that finds the disk full, and the
    // installation then puts back what it changed.
    const fs::path bin = disk / "game" / "Game" / "Bin" / "";
    EXPECT_NE(run.output.find("error: Installer failed!: Unable to write \"" +
                              (bin / "KLEM.klem-undo" / "d3d11.dll").string() + "\": No space left on device\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("info: Everything this installation changed has been put back.\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(Snapshot(out / "game"), Snapshot(sandbox.game));
    EXPECT_EQ(ReadFile(out / "game" / "Game" / "Bin" / "d3d11.dll"), OldDll);
    EXPECT_EQ(FilesNamed(out, ".klem-partial"), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(sandbox.docs / "Options.ini"), UserOptions);
}

// A new mod folder that does not fit leaves the old one in Mods whole: it is
// built aside, and only a whole one is put in place.
TEST(FullDisk, TheOldModFolderStaysWholeInModsAndNothingIsLeftAside)
{
    if (geteuid() != 0 || !Available("unshare"))
        GTEST_SKIP() << "needs root and unshare to mount a small disk in a namespace of its own";
    const TempDir temp;
    const Sandbox sandbox(temp.path());
    WriteFile(sandbox.payload / "KLEM Mod" / "scripts" / "large.ts4script", std::string(64 * 1024, 'l'));
    const fs::path disk = temp / "disk", out = temp / "out";

    // The documents folder on a disk with 40 KiB free: the settings fit, the
    // new mod folder does not.
    const Outcome run = InstallOnSmallDisk(sandbox, sandbox.docs, 40960, disk, out);
    if (run.status == 77)
        GTEST_SKIP() << "this machine refuses to mount a tmpfs here: " << run.output;

    // The files are copied two at a time: the one that finds the disk full
    // is any of the new folder's.
    const std::string failed = "error: Installer failed!: Unable to write \"";
    const std::size_t line = run.output.find(failed);
    ASSERT_NE(line, std::string::npos) << run.output;
    const std::size_t start = line + failed.size();
    const std::string reason = run.output.substr(start, run.output.find('\n', start) - start);
    const std::string modFolder = (disk / "docs" / "Mods" / "KLEM Mod").string() + "/";
    const std::string full = "\": No space left on device";
    EXPECT_EQ(reason.compare(0, modFolder.size(), modFolder), 0) << reason;
    EXPECT_TRUE(reason.size() > full.size() && reason.compare(reason.size() - full.size(), full.size(), full) == 0)
        << reason;
    EXPECT_EQ(Snapshot(out / "docs" / "Mods"), Prefixed("KLEM Mod", WithFolders(OldModFolder)));
    EXPECT_EQ(FilesNamed(out, ".klem-new"), std::vector<std::string>{});
    // Everything else goes back as it was: the player's DLL in its place and
    // no record, the mod's documents folder and Wine's load order.
    EXPECT_NE(run.output.find("info: Everything this installation changed has been put back.\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(Snapshot(out / "docs"), Snapshot(sandbox.docs));
    EXPECT_EQ(Snapshot(sandbox.game), (std::map<std::string, std::string>{{"Game", "<dir>"},
                                                                          {"Game/Bin", "<dir>"},
                                                                          {"Game/Bin/TS4_x64.exe", "MZ"},
                                                                          {"Game/Bin/d3d11.dll", OldDll}}));
    EXPECT_EQ(ReadFile(sandbox.root / "prefix" / "user.reg"), UserRegistry);
}

// Why the engine cannot be traced here (strace missing, or the machine
// refusing to trace a process, or to inject into it); empty when it can.
std::string WhyNoTracing(const fs::path& probeRoot)
{
    if (!Available("strace"))
        return "strace is not installed";
    const Sandbox probe(probeRoot);
    const Outcome traced = RunShell(probe.Command("strace -f -qq -o /dev/null -e inject=getpid:retval=1"));
    if (traced.status != 0)
        return "this machine refuses to trace a process: " + traced.output;
    return {};
}

// The numbers of the calls to call in trace (strace -y) that change the
// sandbox at root. Calls that name a path are counted only where the path is
// in the sandbox (the loader's own opens change nothing); write and fsync all
// count. A call relative to an open folder names the sandbox through the
// folder's path, which strace -y prints beside its descriptor.
std::vector<int> MomentsThatChange(const fs::path& trace, const std::string& call, const fs::path& root)
{
    const bool namesPath = call != "write" && call != "fsync";
    std::vector<int> moments;
    std::istringstream lines(ReadFile(trace));
    int number = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(call + "(") != std::string::npos && ++number &&
            (!namesPath || line.find(root.string()) != std::string::npos))
            moments.push_back(number);
    return moments;
}

// The wrapper that kills the process at the when-th call to call.
std::string KilledAt(const std::string& call, int when)
{
    return "strace -f -qq -o /dev/null -e trace=" + call + " -e inject=" + call +
           ":signal=KILL:when=" + std::to_string(when);
}

// Every system call that changes a file, in turn, kills the process at each of
// its calls; the next run then completes.
TEST(Interruption, AKilledInstallationLeavesEveryFileWholeAndTheNextRunFinishesIt)
{
    const TempDir temp(FastTemporaryFolder());
    if (const std::string why = WhyNoTracing(temp / "probe"); !why.empty())
        GTEST_SKIP() << why;

    const char* const calls[] = {"openat",   "unlink",    "rename",  "mkdir", "unlinkat",
                                 "renameat", "renameat2", "mkdirat", "write", "fsync"};
    int kills = 0;
    for (const char* const call : calls)
    {
        const Sandbox counted(temp / (std::string("count-") + call));
        const fs::path trace = temp / (std::string(call) + ".trace");
        RunShell(counted.Command("strace -f -qq -y -o " + Quoted(trace) + " -e trace=" + call));
        const std::vector<int> moments = MomentsThatChange(trace, call, counted.root);

        for (const int when : moments)
        {
            SCOPED_TRACE(std::string("killed at ") + call + " number " + std::to_string(when));
            const fs::path root = temp / (std::string(call) + "-" + std::to_string(when));
            const Sandbox sandbox(root);
            const Outcome killed = RunShell(sandbox.Command(KilledAt(call, when)));
            kills += killed.status != 0 ? 1 : 0;

            const fs::path bin = sandbox.game / "Game" / "Bin";
            const std::string dll = ReadFile(bin / "d3d11.dll");
            EXPECT_TRUE(dll == OldDll || dll == NewDll) << "d3d11.dll holds " << dll.size() << " bytes of neither";
            EXPECT_TRUE(OldDllIsWholeSomewhere(bin)) << "the DLL that was not the mod's was lost";
            const fs::path record = bin / "KLEM Install Record.txt";
            if (fs::exists(record))
            {
                EXPECT_TRUE(engine::ParseInstallRecord(ReadFile(record))) << "the install record is not whole";
            }
            // The game reads every folder in Mods: it finds one mod folder,
            // the old one whole or the new one.
            const auto modFolder = Snapshot(sandbox.docs / "Mods");
            EXPECT_TRUE(modFolder == Prefixed("KLEM Mod", WithFolders(OldModFolder)) ||
                        modFolder == Prefixed("KLEM Mod", WithFolders(NewModFolder)))
                << "Mods holds " << Listed(modFolder);
            const auto options = OptionsVersions(sandbox.docs);
            EXPECT_EQ(options.count(UsersOwnBackup), 1u) << "the user's own backup was lost";
            EXPECT_GE(options.count(UserOptions), 1u) << "the user's options were lost";
            bool settingsKept = false;
            for (const auto& entry : fs::directory_iterator(sandbox.docs / "KLEM"))
                settingsKept = settingsKept || ReadFile(entry.path()) == "user settings";
            EXPECT_TRUE(settingsKept) << "the user's settings were lost";
            for (const auto& version : options)
                EXPECT_TRUE(version == UserOptions || version == EditedOptions || version == UsersOwnBackup)
                    << "a backup or the options file is not whole: " << version;

            const Outcome next = RunShell(sandbox.Command());
            EXPECT_NE(next.output.find("info: Installation complete."), std::string::npos) << next.output;
            EXPECT_EQ(ReadFile(sandbox.game / "Game" / "Bin" / "d3d11.dll"), NewDll);
            EXPECT_EQ(ReadFile(sandbox.docs / "Options.ini"), EditedOptions);
            EXPECT_EQ(FilesNamed(root, ".klem-partial"), std::vector<std::string>{});
            EXPECT_EQ(FilesNamed(root, ".klem-new"), std::vector<std::string>{});
            EXPECT_EQ(FilesNamed(root, ".klem-old"), std::vector<std::string>{});
            EXPECT_EQ(Snapshot(sandbox.docs / "Mods" / "KLEM Mod"), WithFolders(NewModFolder));
            // The record names a kept file that is the old DLL, which the
            // uninstallation gives back.
            const auto kept = engine::ParseInstallRecord(ReadFile(record));
            ASSERT_TRUE(kept);
            ASSERT_EQ(kept->keptFiles.size(), 1u);
            EXPECT_EQ(kept->keptFiles[0].sha256, Sha256Hex(OldDll));
            EXPECT_EQ(ReadFile(bin / kept->keptFiles[0].keptName), OldDll);
            const Outcome uninstall = RunShell(sandbox.Command("", "uninstall"));
            EXPECT_EQ(ReadFile(bin / "d3d11.dll"), OldDll) << uninstall.output;
            fs::remove_all(root);
        }
    }
    EXPECT_GT(kills, 0) << "no run was killed: the injection did not take";
}

// The record's later writes: an update that finds the mod's own DLL over the
// player's kept one (the record takes what it places) and the uninstallation
// (the load order and the kept files given back, the record removed). A kill
// at any of their file-changing calls leaves the record whole and the
// player's DLL whole somewhere, and the next run gives it back.
TEST(Interruption, AKilledUpdateOrUninstallationLeavesTheRecordWholeAndThePlayersDllRecoverable)
{
    const TempDir temp(FastTemporaryFolder());
    if (const std::string why = WhyNoTracing(temp / "probe"); !why.empty())
        GTEST_SKIP() << why;
    // The mod installed over the player's DLL, with a newer payload waiting.
    const auto installed = [](const fs::path& root) {
        auto sandbox = std::make_unique<Sandbox>(root);
        RunShell(sandbox->Command());
        WriteFile(sandbox->payload / "d3d11.dll", NewerDll);
        return sandbox;
    };
    const char* const calls[] = {"openat",   "unlink",    "rename", "unlinkat",
                                 "renameat", "renameat2", "write",  "fsync"};
    int kills = 0;
    for (const char* const procedure : {"install", "uninstall"})
        for (const char* const call : calls)
        {
            const auto counted = installed(temp / (std::string("count-") + procedure + call));
            const fs::path trace = temp / (std::string(procedure) + call + ".trace");
            RunShell(counted->Command("strace -f -qq -y -o " + Quoted(trace) + " -e trace=" + call, procedure));
            const std::vector<int> moments = MomentsThatChange(trace, call, counted->root);

            for (const int when : moments)
            {
                SCOPED_TRACE(std::string(procedure) + " killed at " + call + " number " + std::to_string(when));
                const fs::path root = temp / (std::string(procedure) + call + "-" + std::to_string(when));
                const auto sandbox = installed(root);
                const Outcome killed = RunShell(sandbox->Command(KilledAt(call, when), procedure));
                kills += killed.status != 0 ? 1 : 0;

                const fs::path bin = sandbox->game / "Game" / "Bin";
                const fs::path record = bin / "KLEM Install Record.txt";
                if (fs::exists(record))
                {
                    EXPECT_TRUE(engine::ParseInstallRecord(ReadFile(record))) << "the install record is not whole";
                }
                EXPECT_TRUE(OldDllIsWholeSomewhere(bin)) << "the player's DLL was lost";

                if (std::string(procedure) == "install")
                {
                    // The installation again, then the uninstallation, give it back.
                    const Outcome again = RunShell(sandbox->Command());
                    EXPECT_NE(again.output.find("info: Installation complete. Looks"), std::string::npos)
                        << again.output;
                    const Outcome uninstall = RunShell(sandbox->Command("", "uninstall"));
                    EXPECT_EQ(ReadFile(bin / "d3d11.dll"), OldDll) << again.output << uninstall.output;
                    EXPECT_EQ(ReadFile(sandbox->root / "prefix" / "user.reg"), UserRegistry) << uninstall.output;
                    EXPECT_FALSE(fs::exists(record)) << uninstall.output;
                    EXPECT_EQ(uninstall.output.find("Not giving back"), std::string::npos) << uninstall.output;
                }
                else if (!fs::exists(record))
                {
                    // The uninstallation's last step was done: everything is back.
                    EXPECT_EQ(ReadFile(bin / "d3d11.dll"), OldDll);
                    EXPECT_EQ(ReadFile(sandbox->root / "prefix" / "user.reg"), UserRegistry);
                }
                else
                {
                    // Another uninstallation (which may stop at what the first
                    // one removed already) never takes the player's DLL, and the
                    // record still says where it is.
                    const Outcome again = RunShell(sandbox->Command("", "uninstall"));
                    EXPECT_TRUE(OldDllIsWholeSomewhere(bin)) << "the player's DLL was lost: " << again.output;
                    if (fs::exists(record))
                    {
                        const auto kept = engine::ParseInstallRecord(ReadFile(record));
                        ASSERT_TRUE(kept) << "the install record is not whole";
                        ASSERT_FALSE(kept->keptFiles.empty());
                        const fs::path where = fs::exists(bin / kept->keptFiles[0].keptName)
                                                   ? bin / kept->keptFiles[0].keptName
                                                   : bin / kept->keptFiles[0].name;
                        EXPECT_EQ(ReadFile(where), OldDll) << "the record does not lead to the player's DLL";
                    }
                    else
                    {
                        EXPECT_EQ(ReadFile(bin / "d3d11.dll"), OldDll) << again.output;
                    }
                }
                EXPECT_EQ(FilesNamed(root, ".klem-partial"), std::vector<std::string>{});
                fs::remove_all(root);
            }
        }
    EXPECT_GT(kills, 0) << "no run was killed: the injection did not take";
}

// An installation that fails at its last step (the game's Mods folder is a
// file) puts back what it changed. Killed at any file-changing call of the
// installation or of putting it back, the next run (the same installation,
// failing again) finishes putting it back: the game's and the documents'
// folders and Wine's load order are as the player had them, byte for byte.
TEST(Interruption, AFailedInstallationKilledWhileItIsPutBackIsPutBackByTheNextRun)
{
    const TempDir temp(FastTemporaryFolder());
    if (const std::string why = WhyNoTracing(temp / "probe"); !why.empty())
        GTEST_SKIP() << why;
    const auto failing = [](const fs::path& root) {
        auto sandbox = std::make_unique<Sandbox>(root);
        fs::remove_all(sandbox->docs / "Mods");
        WriteFile(sandbox->docs / "Mods", "not a folder");
        return sandbox;
    };
    const char* const calls[] = {"openat", "unlink", "rename", "mkdir", "unlinkat", "renameat", "renameat2",
                                 "mkdirat", "write", "fsync"};
    int kills = 0;
    for (const char* const call : calls)
    {
        const auto counted = failing(temp / (std::string("count-") + call));
        const auto game = Snapshot(counted->game), docs = Snapshot(counted->docs);
        const fs::path trace = temp / (std::string(call) + ".trace");
        const Outcome traced = RunShell(counted->Command("strace -f -qq -y -o " + Quoted(trace) + " -e trace=" + call));
        ASSERT_NE(traced.output.find("info: Everything this installation changed has been put back."),
                  std::string::npos)
            << traced.output;
        const std::vector<int> moments = MomentsThatChange(trace, call, counted->root);

        for (const int when : moments)
        {
            SCOPED_TRACE(std::string("killed at ") + call + " number " + std::to_string(when));
            const fs::path root = temp / (std::string("failing-") + call + "-" + std::to_string(when));
            const auto sandbox = failing(root);
            const Outcome killed = RunShell(sandbox->Command(KilledAt(call, when)));
            kills += killed.status != 0 ? 1 : 0;
            const fs::path bin = sandbox->game / "Game" / "Bin";
            EXPECT_TRUE(OldDllIsWholeSomewhere(bin)) << "the player's DLL was lost";

            const Outcome next = RunShell(sandbox->Command());
            EXPECT_NE(next.output.find("info: Everything this installation changed has been put back."),
                      std::string::npos)
                << next.output;
            EXPECT_EQ(Snapshot(sandbox->game), game) << next.output;
            EXPECT_EQ(Snapshot(sandbox->docs), docs) << next.output;
            EXPECT_EQ(ReadFile(sandbox->root / "prefix" / "user.reg"), UserRegistry);
            fs::remove_all(root);
        }
    }
    EXPECT_GT(kills, 0) << "no run was killed: the injection did not take";
}

// A payload folder the user may not read ends the installation with a plain
// reason, as every other failure to read does, before anything changes.
TEST(Unprivileged, AnUnreadablePayloadFolderIsSaidInPlainWords)
{
    if (geteuid() != 0 || !Available("setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run the installation as an ordinary user";
    const TempDir temp;
    const Sandbox sandbox(temp.path());
    fs::permissions(temp.path(), fs::perms::all, fs::perm_options::add); // the ordinary user may use the folder
    fs::permissions(sandbox.payload / "KLEM Mod", fs::perms::none);
    const auto before = Snapshot(sandbox.game);

    const Outcome run = RunShell(sandbox.Command("setpriv --reuid=65534 --regid=65534 --clear-groups"));

    const std::string expected = "error: Installer failed!: Unable to read \"" +
                                 (sandbox.payload / "KLEM Mod").string() + "\": Permission denied\n";
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
    EXPECT_EQ(Snapshot(sandbox.game), before);
}
