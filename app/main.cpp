// The program's entry point. A run without a window (--unattended) is
// dispatched before the toolkit starts, so that it needs no display and
// never touches the GUI toolkit; every other run is the toolkit's, with its
// debug support turned off: assertions silent, debug-level messages dropped.
// The toolkit's headers make wxDISABLE_DEBUG_SUPPORT() (below) unset the
// assertion handler and lower the log level to information only when NDEBUG
// is defined as they are included: so this file defines it before any include,
// whatever the build type.
#ifndef NDEBUG
#define NDEBUG
#endif

#include <iostream>
#include <string>
#include <vector>

#include "KLEMInstaller.h"
#include "UnattendedCommandLine.h"
#include "UnattendedRun.h"
#include "platform/Platform.h"

#ifdef _WIN32
#include "WindowsConsole.h"
#else
#include <csignal>
#endif

wxIMPLEMENT_WX_THEME_SUPPORT
wxIMPLEMENT_APP_NO_MAIN(KLEMInstaller);

#ifdef _WIN32
extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, wxCmdLineArgType commandLine,
                              int showCommand)
{
    const std::vector<std::string> arguments = WideCommandLineArguments();
    if (IsUnattendedRun(arguments))
    {
        const ParentConsole console;
        return RunUnattended(*engine::platform::CreateNativePlatform(), arguments, std::cout, std::cerr);
    }
    wxDISABLE_DEBUG_SUPPORT();
    return wxEntry(instance, previousInstance, commandLine, showCommand);
}
#else
int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (IsUnattendedRun(arguments))
    {
        // A reader of the output that goes away must not end the run halfway
        // through the changes: writing then fails, and the run goes on.
        std::signal(SIGPIPE, SIG_IGN);
        return RunUnattended(*engine::platform::CreateNativePlatform(), arguments, std::cout, std::cerr);
    }
    wxDISABLE_DEBUG_SUPPORT();
    return wxEntry(argc, argv);
}
#endif
