#include "StopOnInterrupt.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace
{
// A signal handler or a console control handler is given no argument: the
// run it stops is the one place the process keeps for it. A run without a
// window runs one procedure, so one is enough.
std::atomic<engine::RunControl*> interruptedRun{nullptr};
std::atomic<bool> runFinished{false};

#ifdef _WIN32
BOOL WINAPI OnConsoleControl(DWORD event)
{
    engine::RunControl* const control = interruptedRun.load();
    if (!control)
        return FALSE;
    control->RequestStop();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    {
        // The process ends when this returns: the run has the few seconds
        // the system grants to put back what it changed.
        for (int waited = 0; waited < 4500 && !runFinished; waited += 50)
            Sleep(50);
    }
    return TRUE;
}
#else
struct sigaction previousInterrupt;
struct sigaction previousTerminate;

void OnSignal(int)
{
    // Lock-free atomics are safe in a signal handler.
    if (engine::RunControl* const control = interruptedRun.load())
        control->RequestStop();
}
#endif
} // namespace

StopOnInterrupt::StopOnInterrupt(engine::RunControl& control)
{
    runFinished = false;
    interruptedRun = &control;
#ifdef _WIN32
    SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND; // the second one is not caught
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
#endif
}

StopOnInterrupt::~StopOnInterrupt()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
#else
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
#endif
    interruptedRun = nullptr;
}

void StopOnInterrupt::Finished()
{
    runFinished = true;
}
