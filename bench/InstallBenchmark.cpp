// InstallMod with the log panel on a generated payload of 5,000 files, timed
// against "cp -r" of the same payload in the same run. The aims: at most twice
// the time of the plain copy, and the engine's own time (with a logger that
// keeps nothing) at most 1.2 times it. Also shown: the time until the panel
// has rendered the whole log (the HTML window measures every word it lays
// out).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h> // setenv
#include <filesystem>
#include <string>

#include "PeBuilder.h"
#include "Procedures.h"
#include "TempDir.h"
#include "ToolkitSession.h"

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int PayloadFiles = 5000;
constexpr int Runs = 3;

void WritePayload(const fs::path& payload)
{
    const PeBuilder dll({"D3D11CreateDevice"});
    WriteFile(payload / "d3d11.dll", std::string(dll.bytes.begin(), dll.bytes.end()));
    WriteFile(payload / "d3d11.pdb", std::string(4096, 'p'));
    WriteFile(payload / "KLEM" / "Settings.ini", "[KLEM]\nEnabled=1\n");
    const std::string content(2048, 'k');
    // The rest split between the documents folder and the mod folder, in
    // subfolders of 100 files.
    for (int i = 3; i < PayloadFiles; ++i)
    {
        const fs::path root = i % 2 ? payload / "KLEM" / "data" : payload / "KLEM Mod";
        WriteFile(root / ("part" + std::to_string(i / 100)) / ("file_" + std::to_string(i) + ".bin"), content);
    }
}

struct Target
{
    fs::path game;
    fs::path documents;
};

Target MakeTarget(const fs::path& root)
{
    Target target{root / "The Sims 4", root / "Documents" / "Electronic Arts" / "The Sims 4"};
    WriteFile(target.game / "Game" / "Bin" / "TS4_x64.exe", "MZ");
    fs::create_directories(target.documents / "Mods");
    WriteFile(target.documents / "Options.ini", "[options]\nforcedx9 = 1\n");
    return target;
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct InstallTimes
{
    double call = 1e9;      // InstallMod returning, its lines in the log panel
    double displayed = 1e9; // ...and the panel showing them
};

InstallTimes TimeInstall(const fs::path& root)
{
    const Target target = MakeTarget(root);
    LogWindow window;
    window.Display();
    const auto start = Clock::now();
    InstallMod(target.game, target.documents, InstallFlags::ModifyConfiguration, &window.Log());
    const double call = Seconds(start);
    window.Display();
    const double displayed = Seconds(start);
    if (window.Log().ToText().Find("Installation complete.") == wxNOT_FOUND)
    {
        std::fprintf(stderr, "The installation failed:\n%s\n", window.Log().ToText().utf8_string().c_str());
        std::exit(2);
    }
    return {call, displayed};
}

// Counts the lines and keeps nothing: the engine's own share of the time.
class CountingLogger : public InstallLogger
{
public:
    void LogInfo(const std::string&) override { ++lines; }
    void LogWarning(const std::string&) override { ++lines; }
    void LogError(const std::string&) override { ++lines; }
    void LogSimulation(const std::string&) override { ++lines; }
    int lines = 0;
};

double TimeEngineAlone(const fs::path& root, int& lines)
{
    const Target target = MakeTarget(root);
    CountingLogger logger;
    const auto start = Clock::now();
    InstallMod(target.game, target.documents, InstallFlags::ModifyConfiguration, &logger);
    lines = logger.lines;
    return Seconds(start);
}

double TimeCopy(const fs::path& payload, const fs::path& destination)
{
    const std::string command = "cp -r '" + payload.string() + "' '" + destination.string() + "'";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
    {
        std::fprintf(stderr, "%s failed\n", command.c_str());
        std::exit(2);
    }
    return Seconds(start);
}
} // namespace

int main(int argc, char** argv)
{
    // A Wine prefix of the run's own, whose registry the installation sets
    // the mod's load order in (the machine's own may have none).
    const TempDir temp;
    WriteFile(temp / "prefix" / "user.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n");
    setenv("WINEPREFIX", (temp / "prefix").c_str(), 1);
    const ToolkitSession toolkit(argc, argv);
    if (!toolkit.Started())
        return 2;
    const fs::path payload = temp / "payload";
    WritePayload(payload);
    fs::current_path(payload); // the installer takes its payload from the working directory

    InstallTimes install;
    double copy = 1e9;
    double engine = 1e9;
    int lines = 0;
    for (int run = 0; run < Runs; ++run)
    {
        const fs::path root = temp / ("run" + std::to_string(run));
        const InstallTimes times = TimeInstall(root / "install");
        install.call = std::min(install.call, times.call);
        install.displayed = std::min(install.displayed, times.displayed);
        copy = std::min(copy, TimeCopy(payload, root / "copy"));
        engine = std::min(engine, TimeEngineAlone(root / "engine", lines));
    }
    fs::current_path(temp.path());

    const double ratio = install.call / copy;
    const double engineRatio = engine / copy;
    const bool met = ratio <= 2.0 && engineRatio <= 1.2;
    std::printf("payload of %d files, best of %d runs\n", PayloadFiles, Runs);
    std::printf("InstallMod with the log panel:      %.3f s, %.2f times cp -r\n", install.call, ratio);
    std::printf("  ...until the panel shows the log: %.3f s, %.2f times cp -r\n", install.displayed,
                install.displayed / copy);
    std::printf("  the engine alone, logging nowhere: %.3f s, %.2f times cp -r (%d log lines)\n", engine,
                engineRatio, lines);
    std::printf("cp -r of the same payload:          %.3f s\n", copy);
    std::printf("ratio %.2f (aim: at most 2): %s\n", ratio, ratio <= 2.0 ? "within the aim" : "ABOVE the aim");
    std::printf("the engine alone %.2f (aim: at most 1.2): %s\n", engineRatio,
                engineRatio <= 1.2 ? "within the aim" : "ABOVE the aim");
    return met ? 0 : 1;
}
