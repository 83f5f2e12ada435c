#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

#include "LogText.h"
#include "base/InstallLogger.h"
#include "base/RunControl.h"

// A procedure run on a thread of its own, so that the window repaints and
// answers while the engine works (a window that does not answer for a few
// seconds is offered to be ended by the system, in the middle of the work).
//
// The procedure's lines reach the log on the GUI thread in batches, in the
// order they were logged: the run's first line at once, so that the page shows
// the start of the work, then every tick of a timer whatever came since, as
// the log window lays out its whole page for each batch. Its end reaches the
// GUI thread after its last line, with what it raised, if anything, logged as
// the error it is.
class BackgroundRun
{
public:
    struct Outcome
    {
        bool completed = false;   // the procedure ran to its end
        bool loggedError = false; // an error line was logged
        bool stopped = false;     // it stopped at a safe point, as asked
    };
    using Procedure = std::function<bool(engine::InstallLogger& log, engine::RunControl& control)>;
    using Ended = std::function<void(const Outcome& outcome)>;
    // Told on the GUI thread, each tick, how far the run has come (0 to 1).
    using Progressed = std::function<void(double doneFraction)>;

    // gui: whose queue runs on the GUI thread; log: where the lines go, there.
    BackgroundRun(wxEvtHandler& gui, engine::InstallLogger& log);
    // Asks a run under way to stop and waits for it.
    ~BackgroundRun();
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    // Starts procedure; ended is called on the GUI thread once it is over and
    // every line it logged is in the log. Not while a run is under way.
    void Start(Procedure procedure, Progressed progressed, Ended ended);
    // From the start to the call of ended.
    bool Running() const { return m_thread.joinable(); }
    void RequestStop() { m_control->RequestStop(); }

private:
    class QueuedLog;
    struct Line
    {
        LogLevel level;
        std::string message;
    };

    void Queue(LogLevel level, const std::string& message);
    void Deliver();
    void OnTick(wxTimerEvent& event);
    void Finish();

    wxEvtHandler& m_gui;
    engine::InstallLogger& m_log;
    std::unique_ptr<engine::RunControl> m_control = std::make_unique<engine::RunControl>(); // each run's own
    Progressed m_progressed;
    Ended m_ended;
    wxTimer m_ticks;
    bool m_firstLine = true; // of the run, not yet logged (worker's)
    std::thread m_thread;

    std::mutex m_mutex; // guards what the two threads share below
    std::vector<Line> m_pending;
    Outcome m_outcome;
    std::exception_ptr m_raised;
};
