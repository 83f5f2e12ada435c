// Which program holds a file, through the Restart Manager: the one part of
// Windows that answers the question without a driver.
#include "platform/windows/WindowsFileHolder.h"

#include <windows.h>
#include <restartmanager.h>

#include "base/PathText.h"

namespace engine
{

namespace fs = std::filesystem;

namespace platform
{
namespace
{
// A Restart Manager session, ended with the object.
class RestartManagerSession
{
public:
    RestartManagerSession()
    {
        WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
        m_started = RmStartSession(&m_handle, 0, key) == ERROR_SUCCESS;
    }
    ~RestartManagerSession()
    {
        if (m_started)
            RmEndSession(m_handle);
    }
    RestartManagerSession(const RestartManagerSession&) = delete;
    RestartManagerSession& operator=(const RestartManagerSession&) = delete;

    bool Started() const { return m_started; }
    DWORD Handle() const { return m_handle; }

private:
    DWORD m_handle = 0;
    bool m_started = false;
};

// The programs that hold the session's files; empty when it cannot say. The
// list may grow between the question for its length and the one for it.
std::vector<RM_PROCESS_INFO> Holders(const RestartManagerSession& session)
{
    std::vector<RM_PROCESS_INFO> holders;
    for (int tries = 0; tries < 3; ++tries)
    {
        UINT needed = 0;
        UINT count = static_cast<UINT>(holders.size());
        DWORD reasons = 0;
        const DWORD answer =
            RmGetList(session.Handle(), &needed, &count, holders.empty() ? nullptr : holders.data(), &reasons);
        if (answer == ERROR_SUCCESS)
        {
            holders.resize(holders.empty() ? 0 : count);
            return holders;
        }
        if (answer != ERROR_MORE_DATA)
            break;
        holders.resize(needed);
    }
    return {};
}
} // namespace

std::optional<std::string> ProgramHoldingFiles(const std::vector<fs::path>& files)
{
    const RestartManagerSession session;
    if (!session.Started() || files.empty())
        return std::nullopt;
    std::vector<LPCWSTR> names;
    for (const auto& file : files)
        names.push_back(file.c_str());
    if (RmRegisterResources(session.Handle(), static_cast<UINT>(names.size()), names.data(), 0, nullptr, 0,
                            nullptr) != ERROR_SUCCESS)
        return std::nullopt;
    for (const RM_PROCESS_INFO& holder : Holders(session))
        if (holder.Process.dwProcessId != GetCurrentProcessId() && holder.strAppName[0] != L'\0')
            return PathToUtf8(fs::path(holder.strAppName));
    return std::nullopt;
}
} // namespace platform

} // namespace engine
