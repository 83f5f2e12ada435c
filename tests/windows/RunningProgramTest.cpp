// The running-game check against the real process list (Wine's in the test
// run): copies of a small program, renamed as the game's executables, are
// started from a game folder.
#include <windows.h>

#include <gtest/gtest.h>

#include "SystemPlatform.h"
#include "TempDir.h"
#include "WineSupport.h"
#include "game/RunningGame.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// A copy of the idle program at file, started; ended with the object.
class StartedCopy
{
public:
    explicit StartedCopy(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        fs::copy_file(ProgramFolder() / "klem_idle_program.exe", file);
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        std::wstring commandLine = L"\"" + file.wstring() + L"\"";
        m_started = CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   file.parent_path().c_str(), &startup, &m_process) != 0;
    }
    ~StartedCopy() { End(); }
    StartedCopy(const StartedCopy&) = delete;
    StartedCopy& operator=(const StartedCopy&) = delete;

    bool Started() const { return m_started; }

    void End()
    {
        if (!m_started)
            return;
        TerminateProcess(m_process.hProcess, 0);
        WaitForSingleObject(m_process.hProcess, INFINITE);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
        m_started = false;
    }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

TEST(RunningProgramTest, TheGameRunsWhileACopyRenamedAsItsExecutableRunsFromItsFolder)
{
    for (const char* name : {"TS4_x64.exe", "TS4_DX9_x64.exe"})
    {
        SCOPED_TRACE(name);
        TempDir temp;
        const fs::path game = temp / "The Sims 4";
        // The same game in another folder, not running.
        const fs::path other = temp / "Other Sims 4";
        WriteFile(other / "Game" / "Bin" / "TS4_x64.exe", "MZ");
        WriteFile(other / "Game" / "Bin" / "TS4_DX9_x64.exe", "MZ");
        fs::create_directories(game / "Game" / "Bin");
        ASSERT_FALSE(IsGameRunning(SystemPlatform(), game));

        StartedCopy copy(game / "Game" / "Bin" / name);
        ASSERT_TRUE(copy.Started()) << GetLastError();
        EXPECT_TRUE(IsGameRunning(SystemPlatform(), game));
        // Spelled otherwise, the folder is the same one.
        std::wstring upper = game.wstring();
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
        EXPECT_TRUE(IsGameRunning(SystemPlatform(), fs::path(upper) / "."));
        EXPECT_FALSE(IsGameRunning(SystemPlatform(), other));

        copy.End();
        EXPECT_FALSE(IsGameRunning(SystemPlatform(), game));
    }
}
} // namespace
