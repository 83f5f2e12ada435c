#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"

// How a run without a window ends.
enum UnattendedExitStatus : int
{
    ProcedureCompleted = 0,
    ProcedureFailed = 1, // failed, logged an error it went on past, or stopped where the wizard would have asked
    BadUsage = 2,        // a bad command line, or a directory that could not be found
};

// Installs or uninstalls without a window and without the toolkit, as the
// arguments (those after the program's name, UTF-8) say: the steps and checks
// of the wizard, with the safe answer (stop) to each of its questions unless
// --yes is given. The log goes to out, a problem with the command line to
// errors. native is the platform the run starts from (the system's own, or a
// test's), from which the platform of the run's Wine prefix is made. Returns
// the exit status.
int RunUnattended(const engine::platform::Platform& native, const std::vector<std::string>& arguments, std::ostream& out,
                  std::ostream& errors);
