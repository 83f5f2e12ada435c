#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

// Makes a test that reads a named pipe fail instead of hanging. When path
// leads to a FIFO and the object still lives after a generous while, the
// watchdog opens the FIFO's write end and closes it again: a reader blocked in
// open() or read() then sees the end of the file and returns, and Fired()
// tells the test that it had waited. Does nothing for anything but a FIFO.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const std::filesystem::path& path)
    {
        struct stat status = {};
        if (::stat(path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode))
            return;
        m_thread = std::thread([this, path] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_finished; }))
                return;
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
            {
                m_fired = true;
                ::close(writer);
            }
        });
    }
    ~PipeWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

    // Whether the reader had to be released. Call once the read returned.
    bool Fired() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_fired = false;
    std::thread m_thread;
};
