#pragma once

#include <string>

#include "InstallLogger.h"
#include "LogText.h"
#include "UI_LogWidget.h"

// The GUI's InstallLogger: every message becomes one line of an HTML document,
// formatted by level, that the panel's HTML window shows.
//
// The document only ever grows. It is kept here and handed to the HTML window
// at most once per turn of the event loop, because re-parsing the whole
// document for every message makes a long log quadratic. Copy and save take
// the plain text of the log (LogText.h), the text the window renders, kept
// beside the document as the messages come.
class LogWidget : public UI_LogWidget, public InstallLogger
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

protected:
    void OnSaveLog(wxCommandEvent& event) override;
    void OnCopyLog(wxCommandEvent& event) override;

private:
    void Append(LogLevel level, const std::string& opening, const std::string& message, const std::string& closing);
    void ScheduleRender();
    void Render();
    bool ShowsLastLine() const;
    void ScrollToLastLine();
    wxString ClosedDocument() const;
    void OnParentShown(wxShowEvent& event);
    void WriteLogFile(const wxString& path);

    wxString m_document;
    PlainLogText m_plainLines;
    std::string m_plainText; // UTF-8
    bool m_renderPending = false;
};

// The text of a message as the log shows it: UTF-8 decoded, with the
// characters that HTML would read as markup escaped.
wxString LogMessageMarkup(const std::string& message);
