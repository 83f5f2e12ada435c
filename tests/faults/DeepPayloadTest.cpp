// The engine's installation and uninstallation of a payload whose folders nest
// far deeper than the folders it keeps open, counted in a child process under
// strace: each folder is opened a bounded number of times, however deep it
// lies, and the descriptors open at once stay few.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>

#include "PeBuilder.h"
#include "ShellRun.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace
{
// Far deeper than the folders the file operations keep open at once.
constexpr int Depth = 200;
// The descriptors open at once: the kept folders and a few more (the standard
// streams, the file copied, a listing); far fewer than the folders on the way.
constexpr long MostDescriptors = 96;

// The end of a long log, where a failure is said.
std::string Tail(const std::string& output)
{
    constexpr std::size_t Shown = 2000;
    return output.size() <= Shown ? output : output.substr(output.size() - Shown);
}

// What a trace of openat and fcntl says: how many folders and files were
// opened, and the highest descriptor any of them got. Descriptors are handed
// out lowest first, so that one is at least the number open at that moment.
struct Opens
{
    long calls = 0;
    long highestDescriptor = -1;
};

Opens CountOpens(const std::string& trace)
{
    static const std::regex returned(R"(= (\d+)(?: <[^>]*>)?$)");
    Opens opens;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
    {
        const bool opening = line.find("openat(") != std::string::npos;
        const bool resumed = line.find("<... openat resumed>") != std::string::npos;
        const bool duplicating = line.find("F_DUPFD") != std::string::npos;
        opens.calls += opening ? 1 : 0;
        std::smatch descriptor;
        if ((opening || resumed || duplicating) && std::regex_search(line, descriptor, returned))
            opens.highestDescriptor = std::max(opens.highestDescriptor, std::stol(descriptor[1]));
    }
    return opens;
}

// A game and its documents folder, and a payload whose mod folder holds a
// chain of Depth folders with one file in each.
class DeepSandbox
{
public:
    explicit DeepSandbox(const fs::path& root) : root(root), game(root / "game"), docs(root / "docs"), payload(root / "payload")
    {
        WriteFile(game / "Game" / "Bin" / "TS4_x64.exe", "MZ");
        WriteFile(docs / "Options.ini", "[options]\r\nforcedx9 = 1\r\n");
        fs::create_directories(docs / "Mods");
        PeBuilder dll({"D3D11CreateDevice"});
        WriteFile(payload / "d3d11.dll", std::string(dll.bytes.begin(), dll.bytes.end()));
        WriteFile(payload / "KLEM" / "Settings.ini", "payload settings");
        fs::path folder = payload / "KLEM Mod";
        for (int depth = 1; depth <= Depth; ++depth)
        {
            folder /= "d";
            WriteFile(folder / "part.package", "package at depth " + std::to_string(depth));
        }
        WriteFile(root / "prefix" / "user.reg", "WINE REGISTRY Version 2\n\n#arch=win64\n");
    }

    // The runner's command line behind wrapper.
    std::string Command(const std::string& wrapper, const char* procedure) const
    {
        return "cd " + Quoted(payload) + " && WINEPREFIX=" + Quoted(root / "prefix") + " " + wrapper + " " +
               KLEM_ENGINE_RUNNER + " " + procedure + " " + Quoted(game) + " " + Quoted(docs);
    }

    fs::path DeepestInstalled() const
    {
        fs::path folder = docs / "Mods" / "KLEM Mod";
        for (int depth = 1; depth <= Depth; ++depth)
            folder /= "d";
        return folder;
    }

    const fs::path root, game, docs, payload;
};
} // namespace

TEST(DeepPayload, EachFolderIsOpenedABoundedNumberOfTimesAndFewDescriptorsAreOpenAtOnce)
{
    if (RunShell("command -v strace >/dev/null").status != 0)
        GTEST_SKIP() << "strace is not installed";
    const TempDir temp;
    const DeepSandbox sandbox(temp.path());
    const Outcome probe = RunShell("strace -f -qq -o /dev/null true");
    if (probe.status != 0)
        GTEST_SKIP() << "this machine refuses to trace a process: " << probe.output;

    // Every folder and file of the payload is read once and written once; the
    // procedures' own files and the program's loading add a few more.
    const long entries = 2L * Depth;
    const long mostOpens = 4 * entries + 300;
    struct Procedure
    {
        const char* name;
        const char* done;
    };
    for (const Procedure procedure : {Procedure{"install", "info: Installation complete."},
                                      Procedure{"uninstall", "info: Uninstallation complete."}})
    {
        SCOPED_TRACE(procedure.name);
        const fs::path trace = temp / (std::string(procedure.name) + ".trace");
        const Outcome run =
            RunShell(sandbox.Command("strace -f -qq -o " + Quoted(trace) + " -e trace=openat,fcntl", procedure.name));
        ASSERT_NE(run.output.find(procedure.done), std::string::npos) << Tail(run.output);
        if (std::string(procedure.name) == "install")
        {
            ASSERT_EQ(ReadFile(sandbox.DeepestInstalled() / "part.package"), "package at depth " + std::to_string(Depth));
        }
        const Opens opens = CountOpens(ReadFile(trace));
        std::cout << procedure.name << ": " << opens.calls << " openat calls, highest descriptor "
                  << opens.highestDescriptor << ", for " << entries << " folders and files\n";
        EXPECT_LE(opens.calls, mostOpens);
        EXPECT_LE(opens.highestDescriptor, MostDescriptors);
        EXPECT_GT(opens.calls, entries) << "the trace missed the opens: the count says nothing";
    }
    EXPECT_FALSE(fs::exists(sandbox.docs / "Mods" / "KLEM Mod")) << "the uninstallation left the mod's folder";
}
