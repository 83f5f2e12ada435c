// The Windows program's installation timed against the two ways the same files
// reach the same kind of place without it, in one process tree and one Wine
// prefix: an NSIS installer of the payload in silent mode, and xcopy of the
// payload folder. The program is timed twice: InstallMod as the wizard runs
// it, on the GUI thread with the log panel as its logger, and the program as
// a whole process, as a player or a script starts it (--unattended --mode
// install --yes, from start to exit, its system check included), which is
// what compares with the other two processes. The aims: the whole process at
// most 1.3 times the NSIS installer's, InstallMod at most the NSIS
// installer's time and 0.6 times xcopy's (xcopy does the same file-to-file
// work; the NSIS installer writes from its own archive and never opens a
// source file).
//
//   klem_bench_install_windows <payload> <nsis installer> <installer program> <work folder> [runs]
//       times every way runs times (at least 5) and prints the figures, each
//       ratio per run and of the medians; the status is 1 when a ratio of the
//       medians is above its aim.
//   klem_bench_install_windows --once <payload> <target folder>
//       one installation with the log panel, nothing timed: for tracing the
//       system calls of the installation alone (it calls OutputDebugStringW
//       just before and just after InstallMod).
//
// The payload is made by scripts/bench-windows.sh, which also builds the NSIS
// installer from it.

// windows.h as wxWidgets wants it included (after winsock2.h, without min and max).
#include <wx/msw/wrapwin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "ToolkitSession.h"
#include "platform/Platform.h"
#include "procedures/Procedures.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int MinimumRuns = 5;
constexpr double ProcessToNsisAim = 1.3;
constexpr double InstallToNsisAim = 1.0;
constexpr double InstallToCopyAim = 0.6;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(2);
}

struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Where the game keeps its documents, below the user's folder.
const fs::path GameDocuments = fs::path("Documents") / "Electronic Arts" / "The Sims 4";

// A game folder and a documents folder as a new user has them.
struct Target
{
    fs::path game;
    fs::path documents;
};

Target MakeTarget(const fs::path& root)
{
    Target target{root / "The Sims 4", root / GameDocuments};
    WriteFile(target.game / "Game" / "Bin" / "TS4_x64.exe", "MZ");
    fs::create_directories(target.documents / "Mods");
    WriteFile(target.documents / "Options.ini", "[options]\nforcedx9 = 1\n");
    return target;
}

struct InstallTimes
{
    double call = 0;      // InstallMod returning, its lines in the log panel
    double displayed = 0; // ...and the panel showing them
};

// Lines that a trace of the program shows (Wine's relay channel logs each
// call), so that the part of the trace that is the installation can be cut out.
const wchar_t* const TraceInstallBegins = L"klem-bench: InstallMod begins";
const wchar_t* const TraceInstallEnds = L"klem-bench: InstallMod ends";

// The payload comes from the working directory, as in the wizard.
InstallTimes Install(const fs::path& root, bool markTrace = false)
{
    const Target target = MakeTarget(root);
    const auto system = platform::CreateNativePlatform();
    LogWindow window;
    window.Settle();
    if (markTrace)
        OutputDebugStringW(TraceInstallBegins);
    const auto start = Clock::now();
    InstallMod(*system, {target.game, target.documents, fs::current_path(), InstallFlags::ModifyConfiguration},
               window.Log());
    const double call = Seconds(start);
    if (markTrace)
        OutputDebugStringW(TraceInstallEnds);
    window.Display();
    const double displayed = Seconds(start);
    if (window.Log().ToText().Find("Installation complete.") == wxNOT_FOUND)
        Fail("The installation failed:\n" + window.Log().ToText().utf8_string());
    return {call, displayed};
}

// Counts the lines and keeps nothing but whether the installation completed:
// the engine's own share of the time.
class CountingLogger : public InstallLogger
{
public:
    void LogInfo(const std::string& message) override
    {
        ++lines;
        completed = completed || message.rfind("Installation complete.", 0) == 0;
    }
    void LogWarning(const std::string&) override { ++lines; }
    void LogError(const std::string&) override { ++lines; }
    void LogSimulation(const std::string&) override { ++lines; }
    int lines = 0;
    bool completed = false;
};

double InstallLoggingNowhere(const fs::path& root, int& lines)
{
    const Target target = MakeTarget(root);
    const auto system = platform::CreateNativePlatform();
    CountingLogger logger;
    const auto start = Clock::now();
    InstallMod(*system, {target.game, target.documents, fs::current_path(), InstallFlags::ModifyConfiguration}, logger);
    const double seconds = Seconds(start);
    if (!logger.completed)
        Fail("The installation logging nowhere failed");
    lines = logger.lines;
    return seconds;
}

// The time from starting commandLine (in folder, when given) to its end,
// its output written to output (thrown away without one); the program must
// succeed.
double TimeProgram(std::wstring commandLine, const fs::path& folder = {}, const fs::path& output = {})
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const Handle nul(CreateFileW(output.empty() ? L"NUL" : output.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                 output.empty() ? OPEN_EXISTING : CREATE_ALWAYS, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        Fail("Cannot start " + fs::path(commandLine).string() + ": error " + std::to_string(GetLastError()));
    const Handle program(process.hProcess);
    const Handle thread(process.hThread);
    WaitForSingleObject(program.get(), INFINITE);
    const double seconds = Seconds(start);
    DWORD status = 1;
    GetExitCodeProcess(program.get(), &status);
    if (status != 0)
        Fail(fs::path(commandLine).string() + " ended with status " + std::to_string(status));
    return seconds;
}

std::size_t CountFiles(const fs::path& folder)
{
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    return files;
}

void RequireAllFiles(const fs::path& folder, std::size_t expected, const char* way)
{
    const std::size_t found = CountFiles(folder);
    if (found != expected)
        Fail(std::string(way) + " left " + std::to_string(found) + " files in " + folder.string() + ", not " +
             std::to_string(expected));
}

fs::path SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        Fail("Cannot find the system folder");
    return folder;
}

std::wstring Quoted(const fs::path& path)
{
    return L"\"" + path.wstring() + L"\"";
}

struct Figures
{
    std::vector<double> seconds;

    double Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double Max() const { return *std::max_element(seconds.begin(), seconds.end()); }
    double Median() const
    {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
};

void PrintRow(const char* label, const Figures& figures)
{
    std::printf("%-38s %7.3f %7.3f %7.3f\n", label, figures.Min(), figures.Median(), figures.Max());
}

// aim: 0 for a ratio shown for comparison only.
void PrintRatios(const char* label, const Figures& of, const Figures& to, double aim)
{
    std::printf("%-38s", label);
    for (std::size_t run = 0; run < of.seconds.size(); ++run)
        std::printf(" %5.2f", of.seconds[run] / to.seconds[run]);
    std::printf("   medians %.2f", of.Median() / to.Median());
    if (aim > 0)
        std::printf(" (aim: at most %.1f)", aim);
    std::printf("\n");
}

int Compare(const fs::path& payload, const fs::path& installer, const fs::path& program, const fs::path& work,
            int runs)
{
    const std::size_t payloadFiles = CountFiles(payload);
    const fs::path xcopy = SystemFolder() / "xcopy.exe";
    Figures nsis, copy, process, install, displayed, alone;
    int lines = 0;
    for (int run = 0; run < runs; ++run)
    {
        const fs::path root = work / ("run" + std::to_string(run));
        // The other ways write as deep as the installation does: under Wine every
        // folder on a file's path costs each call that names the file.
        const auto folderFor = [&](const char* way) {
            const fs::path folder = root / way / GameDocuments / "Mods";
            fs::create_directories(folder.parent_path());
            return folder;
        };
        const std::vector<std::function<void()>> ways = {
            [&] {
                // NSIS takes the folder after /D= as it stands, to the end of the line.
                const fs::path folder = folderFor("nsis");
                nsis.seconds.push_back(TimeProgram(Quoted(installer) + L" /S /D=" + folder.wstring()));
                if (run == 0)
                    RequireAllFiles(folder, payloadFiles, "The NSIS installer");
            },
            [&] {
                const fs::path folder = folderFor("xcopy");
                copy.seconds.push_back(
                    TimeProgram(Quoted(xcopy) + L" /E /I /Q " + Quoted(payload) + L" " + Quoted(folder)));
                if (run == 0)
                    RequireAllFiles(folder, payloadFiles, "xcopy");
            },
            [&] {
                const InstallTimes times = Install(root / "install");
                install.seconds.push_back(times.call);
                displayed.seconds.push_back(times.displayed);
            },
            [&] {
                // The payload is the working directory, as when a player starts it beside the files;
                // its log goes to a file, as a script that runs it keeps it. (Given no file or pipe,
                // it writes into the console it finds, whose every line under Wine costs
                // milliseconds.)
                const Target target = MakeTarget(root / "process");
                process.seconds.push_back(TimeProgram(Quoted(program) + L" --unattended --mode install --yes" +
                                                          L" --game-dir " + Quoted(target.game) +
                                                          L" --documents-dir " + Quoted(target.documents),
                                                      payload, root / "process.log"));
                if (run == 0)
                    RequireAllFiles(target.documents / "Mods" / "KLEM Mod", CountFiles(payload / "KLEM Mod"),
                                    "The program");
            },
            [&] { alone.seconds.push_back(InstallLoggingNowhere(root / "alone", lines)); },
        };
        // Each way goes first in turn, so none always finds the caches as another left them.
        for (std::size_t step = 0; step < ways.size(); ++step)
            ways[(run + step) % ways.size()]();
    }

    std::printf("payload of %zu files, %d runs in one Wine prefix   min  median     max (s)\n", payloadFiles, runs);
    PrintRow("NSIS installer, silent (/S):", nsis);
    PrintRow("xcopy /E /I /Q:", copy);
    PrintRow("the program, whole unattended process:", process);
    PrintRow("InstallMod with the log panel:", install);
    PrintRow("  ...until the panel shows the log:", displayed);
    std::printf("%-38s %7.3f %7.3f %7.3f (%d log lines)\n", "  the engine alone, logging nowhere:", alone.Min(),
                alone.Median(), alone.Max(), lines);
    std::printf("ratios, run by run:\n");
    PrintRatios("the whole process to NSIS:", process, nsis, ProcessToNsisAim);
    PrintRatios("the whole process to xcopy:", process, copy, 0);
    PrintRatios("InstallMod to NSIS:", install, nsis, InstallToNsisAim);
    PrintRatios("InstallMod to xcopy:", install, copy, InstallToCopyAim);
    const bool met = process.Median() / nsis.Median() <= ProcessToNsisAim &&
                     install.Median() / nsis.Median() <= InstallToNsisAim &&
                     install.Median() / copy.Median() <= InstallToCopyAim;
    std::printf("%s\n", met ? "every aim met" : "an aim is missed");
    return met ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool once = !arguments.empty() && arguments[0] == "--once";
    if (once ? arguments.size() != 3 : arguments.size() < 4 || arguments.size() > 5)
    {
        std::fprintf(stderr, "usage: %s <payload> <nsis installer> <installer program> <work folder> [runs]\n"
                             "       %s --once <payload> <target folder>\n",
                     argv[0], argv[0]);
        return 2;
    }
    const ToolkitSession toolkit(argc, argv);
    if (!toolkit.Started())
        return 2;

    const fs::path payload = fs::absolute(arguments[once ? 1 : 0]);
    const fs::path second = fs::absolute(arguments[once ? 2 : 1]);
    fs::current_path(payload); // the installer takes its payload from the working directory
    if (once)
    {
        Install(second, true);
        return 0;
    }
    const fs::path program = fs::absolute(arguments[2]);
    const fs::path work = fs::absolute(arguments[3]);
    const int runs = arguments.size() == 5 ? std::max(MinimumRuns, std::atoi(arguments[4].c_str())) : MinimumRuns;
    return Compare(payload, second, program, work, runs);
}
