#pragma once

#include <deque>
#include <string>

#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "LogText.h"
#include "UI_LogWidget.h"
#include "base/InstallLogger.h"

// The GUI's InstallLogger: every message becomes one line of an HTML document,
// formatted by level, that the panel's HTML window shows.
//
// The document only ever grows. It is kept here, and what the HTML window
// does not show yet is handed to it on the next turns of the event loop, a
// bounded part each turn, to be added after what it shows: laying out the
// whole document for every message, or for every batch, makes a long log
// quadratic, and a long batch at once keeps the window from answering. Copy and save take
// the plain text of the log (LogText.h), the text the window renders, kept
// beside the document as the messages come.
class LogWidget : public UI_LogWidget, public engine::InstallLogger
{
public:
    LogWidget(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
              const wxString& name = wxEmptyString);
    ~LogWidget() override;

    void LogInfo(const std::string& message) override;
    void LogWarning(const std::string& message) override;
    void LogError(const std::string& message) override;
    void LogSimulation(const std::string& message) override;

    // The log document: HTML source with every message logged so far.
    wxString PageSource() const;
    // The log as plain text, one message per line, as the window renders it.
    wxString ToText() const;
    // The window that shows the log, for a label to name it.
    wxWindow* TextWindow() const { return m_htmlWindow; }
    // Whether the window shows every message logged so far; a long log is
    // shown a part per turn of the event loop.
    bool ShowsEverything() const { return m_unshown.empty(); }

protected:
    void OnSaveLog(wxCommandEvent& event) override;
    void OnCopyLog(wxCommandEvent& event) override;

private:
    void Append(LogLevel level, const std::string& opening, const std::string& message, const std::string& closing);
    void ScheduleRender();
    void RenderSome();
    void ShowLines(std::size_t lines);
    bool ShowsLastLine() const;
    void ScrollToLastLine();
    void OnParentShown(wxShowEvent& event);
    void WriteLogFile(const wxString& path);

    wxString m_document;
    std::deque<wxString> m_unshown; // the lines of m_document the window does not show yet
    wxTimer m_moreToShow;
    wxStopWatch m_sincePainted;
    PlainLogText m_plainLines;
    std::string m_plainText; // UTF-8
    bool m_renderPending = false;
};

// The text of a message as the log shows it: UTF-8 decoded, with the
// characters that HTML would read as markup escaped.
wxString LogMessageMarkup(const std::string& message);
