#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "WineSupport.h"
#include "platform/windows/WindowsHandle.h"

// The file holder (FileHolder.c) started on a file for a time, and waited for
// until it holds it: it sets an event of the test's own, or ends without.
// A holder still running when the object goes is ended.
class HeldByAnotherProgram
{
public:
    HeldByAnotherProgram(const std::filesystem::path& file, DWORD milliseconds)
    {
        static int count = 0;
        const std::wstring event = L"Local\\klem-file-held-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(++count);
        m_held.reset(CreateEventW(nullptr, TRUE, FALSE, event.c_str()));
        const std::filesystem::path program = ProgramFolder() / L"klem_file_holder.exe";
        std::wstring command = L"\"" + program.native() + L"\" \"" + file.native() + L"\" " +
                               std::to_wstring(milliseconds) + L" " + event;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!m_held || !CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                       &startup, &process))
            return;
        CloseHandle(process.hThread);
        m_process.reset(process.hProcess);
        const HANDLE either[] = {m_held.get(), m_process.get()};
        m_holding = WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
    }
    ~HeldByAnotherProgram()
    {
        if (m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT)
        {
            TerminateProcess(m_process.get(), 1);
            WaitForSingleObject(m_process.get(), INFINITE);
        }
    }
    HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
    HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

    // Whether the holder opened the file and said so.
    bool Holding() const { return m_holding; }

    // Waits for the holder's end: true when it held the file for its whole
    // time and let it go.
    bool EndedAfterItsTime() const
    {
        DWORD status = 1;
        return m_process && WaitForSingleObject(m_process.get(), 30000) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(m_process.get(), &status) && status == 0;
    }

private:
    engine::platform::OwnedHandle m_held;
    engine::platform::OwnedHandle m_process;
    bool m_holding = false;
};

// Whether another program holds file so that it may not be renamed or removed.
inline bool RefusesDeletion(const std::filesystem::path& file)
{
    const HANDLE opened = CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (opened != INVALID_HANDLE_VALUE)
    {
        CloseHandle(opened);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}
