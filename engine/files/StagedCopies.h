#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "platform/RunFolders.h"

namespace engine
{

// The file copies into a folder being built whole (CopyPath), made on
// threads of their own while the caller walks the payload and logs: under
// Wine every open and close waits for its server, and a second copy under way
// meanwhile keeps both the server and this process busy. Nothing reads the
// folder until it is put in place, so the order in which its files arrive
// does not matter; the caller creates each folder before it hands over the
// files in it. Each thread works in the folders of the caller's run
// (system.Folders()) as the caller does, with a table of its own that keeps
// few folders open, and waits for a held file as the run does.
class StagedCopies
{
public:
    explicit StagedCopies(const platform::FileSystem& system);
    // Waits for the copies under way; those not begun are dropped.
    ~StagedCopies();
    StagedCopies(const StagedCopies&) = delete;
    StagedCopies& operator=(const StagedCopies&) = delete;

    // Copies source to newFile through the system (CopyIntoStagedFolder), failures naming
    // shownAs. Raises the failure of an earlier copy instead, once one failed;
    // no copy is begun after a failure.
    void Add(std::filesystem::path source, std::filesystem::path newFile, std::filesystem::path shownAs);

    // Waits for every copy handed over; raises the first failure.
    void Finish();

private:
    struct Copy
    {
        std::filesystem::path source, newFile, shownAs;
    };

    void Work(const platform::RunFolders& folders);

    const platform::FileSystem& m_system;
    // Each side is woken only while it waits: under Wine every wake-up is a
    // request to its server, as an open or a close is.
    std::mutex m_mutex;
    std::condition_variable m_workArrived; // for the copying threads
    std::condition_variable m_workDone;    // for the caller
    std::size_t m_idleThreads = 0;
    bool m_callerWaits = false;
    std::deque<Copy> m_waiting;
    std::size_t m_busy = 0;
    bool m_closing = false;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

} // namespace engine
