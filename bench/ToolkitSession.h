#pragma once

#include <chrono>
#include <cstdio>
#include <memory>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "LogWidget.h"

// The toolkit, initialised for the lifetime of the object without a main loop.
class ToolkitSession
{
public:
    ToolkitSession(int& argc, char** argv)
    {
        wxApp::SetInstance(new wxApp);
        m_started = wxEntryStart(argc, argv);
    }
    ~ToolkitSession()
    {
        if (m_started)
            wxEntryCleanup();
    }
    ToolkitSession(const ToolkitSession&) = delete;
    ToolkitSession& operator=(const ToolkitSession&) = delete;

    // Whether the toolkit is up; says why not on stderr when it is not.
    bool Started() const
    {
        if (!m_started)
            std::fprintf(stderr, "The toolkit could not start (is there a display?)\n");
        return m_started;
    }

private:
    bool m_started = false;
};

// A log panel filling a shown frame of the size the wizard's log page has.
class LogWindow
{
public:
    LogWindow() : m_frame(new wxFrame(nullptr, wxID_ANY, "log", wxDefaultPosition, wxSize(760, 500)))
    {
        m_log = new LogWidget(m_frame);
        auto* const sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_log, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
    }
    ~LogWindow() { delete m_frame; }
    LogWindow(const LogWindow&) = delete;
    LogWindow& operator=(const LogWindow&) = delete;

    LogWidget& Log() { return *m_log; }

    // Lets the toolkit render what was logged, a part per turn of the event
    // loop, and paint the window.
    void Display()
    {
        wxTheApp->ProcessPendingEvents();
        if (!m_log->ShowsEverything())
        {
            // The rest comes on timers, which an event loop serves.
            wxGUIEventLoop loop;
            wxTimer check;
            check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                if (m_log->ShowsEverything())
                    loop.Exit();
            });
            check.Start(1);
            loop.Run();
        }
        m_frame->Update();
    }

    // Handles the window system's messages for a while, so that the window is
    // as settled as a wizard page already on screen, and a timing that follows
    // does not share the machine with the work of mapping a new window.
    void Settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < end)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        Display();
    }

private:
    wxFrame* m_frame;
    LogWidget* m_log;
};
