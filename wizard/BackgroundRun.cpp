/*
 * Runs a procedure on a worker thread while the real log and the callbacks are used on the GUI
 * thread alone. Lines go through Queue into m_pending, and Deliver takes them out and replays them
 * into the log; the first line, the timer and the end of the run each bring a Deliver about. The
 * worker's last act is to post Finish, which joins it, drains the queue and reports the outcome.
 */
#include "BackgroundRun.h"

#include <utility>

// The procedure's logger on its own thread.
class BackgroundRun::QueuedLog : public engine::InstallLogger
{
public:
    explicit QueuedLog(BackgroundRun& run) : m_run(run) {}

    void LogInfo(const std::string& message) override { m_run.Queue(LogLevel::Info, message); }
    void LogWarning(const std::string& message) override { m_run.Queue(LogLevel::Warning, message); }
    void LogError(const std::string& message) override { m_run.Queue(LogLevel::Error, message); }
    void LogSimulation(const std::string& message) override { m_run.Queue(LogLevel::Simulation, message); }

private:
    BackgroundRun& m_run;
};

namespace
{
// Often enough to look live, seldom enough that laying out a log of
// thousands of lines leaves the window time to answer.
constexpr int TickMilliseconds = 150;
} // namespace

BackgroundRun::BackgroundRun(wxEvtHandler& gui, engine::InstallLogger& log) : m_gui(gui), m_log(log)
{
    m_ticks.Bind(wxEVT_TIMER, &BackgroundRun::OnTick, this);
}

// Destroying a std::thread that is still joinable ends the process, hence the join. It lasts until
// the procedure notices the request and returns.
BackgroundRun::~BackgroundRun()
{
    if (m_thread.joinable())
    {
        m_control->RequestStop();
        m_thread.join();
    }
}

void BackgroundRun::Start(Procedure procedure, Progressed progressed, Ended ended)
{
    m_progressed = std::move(progressed);
    m_ended = std::move(ended);
    m_firstLine = true;
    m_control = std::make_unique<engine::RunControl>();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_outcome = {};
        m_raised = nullptr;
    }
    m_thread = std::thread([this, procedure = std::move(procedure), &control = *m_control] {
        QueuedLog log(*this);
        bool completed = false;
        std::exception_ptr raised;
        try
        {
            completed = procedure(log, control);
        }
        catch (...)
        {
            // An exception leaving the thread's function would end the process, so it is kept for
            // Finish to log.
            raised = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_outcome.completed = completed;
            // A request that comes too late, when the procedure still returns true, counts as
            // completed and not as stopped.
            m_outcome.stopped = !completed && control.StopRequested();
            m_raised = raised;
        }
        m_gui.CallAfter([this] { Finish(); });
    });
    m_ticks.Start(TickMilliseconds);
}

void BackgroundRun::Queue(LogLevel level, const std::string& message)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back({level, message});
        if (level == LogLevel::Error)
            m_outcome.loggedError = true;
    }
    if (m_firstLine)
        m_gui.CallAfter([this] { Deliver(); });
    m_firstLine = false;
}

void BackgroundRun::Deliver()
{
    std::vector<Line> lines;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The swap empties m_pending and lets the lock go before the slow work on the log, so the
        // worker can keep queueing.
        lines.swap(m_pending);
    }
    for (const Line& line : lines)
    {
        switch (line.level)
        {
        case LogLevel::Info: m_log.LogInfo(line.message); break;
        case LogLevel::Warning: m_log.LogWarning(line.message); break;
        case LogLevel::Error: m_log.LogError(line.message); break;
        case LogLevel::Simulation: m_log.LogSimulation(line.message); break;
        }
    }
}

void BackgroundRun::OnTick(wxTimerEvent&)
{
    Deliver();
    m_progressed(m_control->DoneFraction());
}

void BackgroundRun::Finish()
{
    m_ticks.Stop();
    // Once joined, the worker can queue nothing more, so the Deliver after it gets the last lines.
    // Running() is also false by the time m_ended is called.
    m_thread.join();
    Deliver();
    Outcome outcome;
    std::exception_ptr raised;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        outcome = m_outcome;
        raised = m_raised;
    }
    if (raised)
    {
        try
        {
            std::rethrow_exception(raised);
        }
        catch (const std::exception& failure)
        {
            m_log.LogError(failure.what());
        }
        catch (...)
        {
            m_log.LogError("The run ended on an unknown failure.");
        }
        outcome.completed = false;
        // The failure's line went straight to m_log, past Queue, which sets this flag for the
        // other error lines.
        outcome.loggedError = true;
    }
    m_ended(outcome);
}
