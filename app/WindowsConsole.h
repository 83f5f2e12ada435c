#pragma once

// The console side of a run without a window on Windows. The program is built
// for the Windows subsystem, so it has no console of its own.

#include <string>
#include <vector>

// The process's arguments after its name, in UTF-8, read from the wide
// command line: the narrow one loses what the code page cannot hold.
std::vector<std::string> WideCommandLineArguments();

// For its lifetime, standard output and standard error that the starting
// program did not hand over (redirected into a file or a pipe) go to that
// program's console, when it has one, and the console shows UTF-8.
class ParentConsole
{
public:
    ParentConsole();
    ~ParentConsole();
    ParentConsole(const ParentConsole&) = delete;
    ParentConsole& operator=(const ParentConsole&) = delete;

private:
    bool m_attached = false;
    unsigned int m_previousCodePage = 0;
};
