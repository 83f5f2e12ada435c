#include "files/StagedCopies.h"

#include <utility>

#include "platform/FileReplacement.h"
#include "platform/Platform.h"
#include "platform/PlatformOfRun.h"
#include "platform/RunFolders.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
// Two copies under way keep the machine's two cores (and Wine's server)
// busy; more only wait for one another.
constexpr std::size_t CopyThreads = 2;
// Copies handed over but not begun: the log runs at most this far ahead.
constexpr std::size_t MostWaiting = 32;
// An idle thread is woken once this many copies wait (or at the end): a
// thread woken for each copy would cost a wake-up for each.
constexpr std::size_t WakeWhenWaiting = 4;
// Each thread reaches the folders it writes in from its own open ones.
constexpr std::size_t FoldersOpenPerThread = 8;
} // namespace

StagedCopies::StagedCopies(const platform::FileSystem& system) : m_system(system)
{
    for (std::size_t thread = 0; thread < CopyThreads; ++thread)
        m_threads.emplace_back(
            [this, folders = system.Folders().ForThread(FoldersOpenPerThread)] { Work(folders); });
}

StagedCopies::~StagedCopies()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
        m_waiting.clear();
    }
    m_workArrived.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

namespace
{
// Waits on workDone until done() holds, saying meanwhile that the caller waits.
template <typename Done>
void WaitAsCaller(std::unique_lock<std::mutex>& lock, std::condition_variable& workDone, bool& callerWaits,
                  const Done& done)
{
    callerWaits = true;
    workDone.wait(lock, done);
    callerWaits = false;
}
} // namespace

void StagedCopies::Add(fs::path source, fs::path newFile, fs::path shownAs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitAsCaller(lock, m_workDone, m_callerWaits, [&] { return m_failure || m_waiting.size() < MostWaiting; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_waiting.push_back({std::move(source), std::move(newFile), std::move(shownAs)});
    const bool wake = m_idleThreads > 0 && m_waiting.size() >= WakeWhenWaiting;
    lock.unlock();
    if (wake)
        m_workArrived.notify_one();
}

void StagedCopies::Finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_idleThreads > 0 && !m_waiting.empty())
        m_workArrived.notify_all(); // the last few, fewer than wake a thread
    WaitAsCaller(lock, m_workDone, m_callerWaits, [&] { return m_failure || (m_waiting.empty() && m_busy == 0); });
    if (m_failure)
    {
        m_waiting.clear();
        WaitAsCaller(lock, m_workDone, m_callerWaits, [&] { return m_busy == 0; });
        std::rethrow_exception(m_failure);
    }
}

void StagedCopies::Work(const platform::RunFolders& folders)
{
    const platform::FileSystemOfRun system(m_system, folders);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        ++m_idleThreads;
        m_workArrived.wait(lock, [&] { return m_closing || !m_waiting.empty(); });
        --m_idleThreads;
        if (m_waiting.empty())
            return; // closing
        const Copy copy = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_busy;
        lock.unlock();
        std::exception_ptr failure;
        try
        {
            CopyIntoStagedFolder(system, copy.source, copy.newFile, copy.shownAs);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        lock.lock();
        --m_busy;
        if (failure && !m_failure)
        {
            m_failure = failure;
            m_waiting.clear();
        }
        if (m_callerWaits) // for room, or for the last copy
            m_workDone.notify_one();
    }
}

} // namespace engine
