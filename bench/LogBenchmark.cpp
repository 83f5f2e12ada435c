// Time per message of the log panel: N messages logged through InstallLogger,
// then displayed. The cost must grow linearly with the number of messages.

#include <chrono>
#include <cstdio>
#include <string>

#include "ToolkitSession.h"

using namespace engine;

namespace
{
using Clock = std::chrono::steady_clock;

// A line like the engine writes while copying, about 120 characters long.
std::string Message(int i)
{
    char file[16];
    std::snprintf(file, sizeof file, "%05d", i);
    return std::string("Copying \"C:\\KLEM\\payload\\KLEM Mod\\file_") + file +
           ".package\" to \"C:\\Users\\Player\\Documents\\Electronic Arts\\The Sims 4\\Mods\\KLEM Mod\"";
}

// Seconds to log count messages (all four levels in turn) and display them.
double LogAndDisplay(int count)
{
    LogWindow window;
    window.Display();
    InstallLogger& logger = window.Log();
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
    {
        const std::string message = Message(i);
        switch (i % 4)
        {
        case 0: logger.LogInfo(message); break;
        case 1: logger.LogSimulation(message); break;
        case 2: logger.LogWarning(message); break;
        default: logger.LogError(message); break;
        }
    }
    window.Display();
    return std::chrono::duration<double>(Clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    const ToolkitSession toolkit(argc, argv);
    if (!toolkit.Started())
        return 2;
    LogAndDisplay(1000); // warms up fonts and caches

    const int counts[] = {1000, 10000, 50000};
    double perMessage[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        const double seconds = LogAndDisplay(counts[i]);
        perMessage[i] = seconds / counts[i];
        std::printf("%6d messages: %8.3f s, %7.2f us per message\n", counts[i], seconds, perMessage[i] * 1e6);
    }
    // 50,000 messages may take at most 1.3 times five times what 10,000 take.
    const double limit = 1.3 * 5 * perMessage[1] * counts[1];
    const double measured = perMessage[2] * counts[2];
    const bool linear = measured <= limit;
    std::printf("50000 messages took %.3f s; limit 1.3 x 5 x the 10000 figure = %.3f s: %s\n", measured, limit,
                linear ? "linear" : "NOT linear");
    return linear ? 0 : 1;
}
