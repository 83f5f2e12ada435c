#include "WindowsConsole.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "base/Utf16Text.h"

namespace
{
struct LocalFreer
{
    void operator()(wchar_t** block) const { LocalFree(block); }
};

// A handle the starting program handed over: a file or a pipe. A console
// handle counts as none, since this process is attached to no console yet.
bool HandedOver(DWORD standardHandle)
{
    const HANDLE handle = GetStdHandle(standardHandle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}
} // namespace

std::vector<std::string> WideCommandLineArguments()
{
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreer> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> converted;
    for (int i = 1; arguments && i < count; ++i)
        converted.push_back(engine::Utf16ToUtf8(engine::WideToUtf16(arguments.get()[i])));
    return converted;
}

ParentConsole::ParentConsole()
{
    const bool outputHandedOver = HandedOver(STD_OUTPUT_HANDLE);
    const bool errorsHandedOver = HandedOver(STD_ERROR_HANDLE);
    if (outputHandedOver && errorsHandedOver)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    m_attached = true;
    if (!outputHandedOver && std::freopen("CONOUT$", "w", stdout))
        std::cout.clear();
    if (!errorsHandedOver && std::freopen("CONOUT$", "w", stderr))
        std::cerr.clear();
    m_previousCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
}

ParentConsole::~ParentConsole()
{
    if (!m_attached)
        return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    // The console is the starting program's: it gets its code page back.
    if (m_previousCodePage != 0)
        SetConsoleOutputCP(m_previousCodePage);
    FreeConsole();
}
