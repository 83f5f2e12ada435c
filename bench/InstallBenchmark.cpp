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
#include <filesystem>
#include <string>

#include "GeneratedPayload.h"
#include "TempDir.h"
#include "ToolkitSession.h"
#include "platform/Platform.h"
#include "procedures/Procedures.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int Runs = 3;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct InstallTimes
{
    double call = 1e9;      // InstallMod returning, its lines in the log panel
    double displayed = 1e9; // ...and the panel showing them
};

InstallTimes TimeInstall(const fs::path& payload, const fs::path& root)
{
    const Target target = MakeTarget(root);
    const auto system = platform::CreateNativePlatform();
    LogWindow window;
    window.Display();
    const auto start = Clock::now();
    InstallMod(*system, {target.game, target.documents, payload, InstallFlags::ModifyConfiguration}, window.Log());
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

double TimeEngineAlone(const fs::path& payload, const fs::path& root, int& lines)
{
    const Target target = MakeTarget(root);
    const auto system = platform::CreateNativePlatform();
    CountingLogger logger;
    const auto start = Clock::now();
    InstallMod(*system, {target.game, target.documents, payload, InstallFlags::ModifyConfiguration}, logger);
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
    const TempDir temp;
    UseOwnWinePrefix(temp / "prefix");
    const ToolkitSession toolkit(argc, argv);
    if (!toolkit.Started())
        return 2;
    const fs::path payload = temp / "payload";
    WritePayload(payload);

    InstallTimes install;
    double copy = 1e9;
    double engine = 1e9;
    int lines = 0;
    for (int run = 0; run < Runs; ++run)
    {
        const fs::path root = temp / ("run" + std::to_string(run));
        const InstallTimes times = TimeInstall(payload, root / "install");
        install.call = std::min(install.call, times.call);
        install.displayed = std::min(install.displayed, times.displayed);
        copy = std::min(copy, TimeCopy(payload, root / "copy"));
        engine = std::min(engine, TimeEngineAlone(payload, root / "engine", lines));
    }

    const double ratio = install.call / copy;
    const double engineRatio = engine / copy;
    const bool met = ratio <= 2.0 && engineRatio <= 1.2;
    std::printf("payload of %d files, best of %d runs\n", GeneratedPayloadFiles, Runs);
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
