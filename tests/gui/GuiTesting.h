#pragma once

#include <functional>

// Helpers for driving the real GUI in-process: every modal window is answered
// through wx/testing.h, and a failed expectation or a toolkit assertion fails
// the running GoogleTest test.

#include <gtest/gtest.h>

#include <string>

#include <wx/string.h>

// wxTEST_DIALOG names its hook class only where it is used, so the subclass
// that reports to GoogleTest can be defined after wx/testing.h.
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

class GTestModalHook : public wxTestingModalHook
{
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};

// wx/testing.h has no expectation for directory pickers. On GTK the chooser
// only reports a path that exists unless the base class stores it.
template <>
class wxExpectModal<wxDirDialog> : public wxExpectModalBase<wxDirDialog>
{
public:
    explicit wxExpectModal(const wxString& path, int result = wxID_OK) : m_path(path), m_result(result) {}

    // The same, failing the test unless the picker's title is title.
    wxExpectModal(const wxString& path, int result, const wxString& title)
        : m_path(path), m_result(result), m_title(title)
    {
    }

protected:
    int OnInvoked(wxDirDialog* dialog) const override
    {
        if (!m_title.empty())
        {
            EXPECT_EQ(dialog->GetMessage().utf8_string(), m_title.utf8_string());
        }
        dialog->wxDirDialogBase::SetPath(m_path);
        return m_result;
    }

private:
    wxString m_path;
    int m_result;
    wxString m_title;
};

// Answers a file dialog with path. GTK's chooser takes a new folder only once
// its event loop has run, so the toolkit is given turns until it reports path.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog>
{
public:
    explicit ExpectFileDialog(const wxString& path, int result = wxID_OK) : m_path(path), m_result(result) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    wxString m_path;
    int m_result;
};

// What a message window showed, as the tests compare it.
struct ShownMessage
{
    wxString caption;
    wxString message;
    long style = 0;
    wxWindow* parent = nullptr;
    wxString yesLabel;
    wxString noLabel;
    wxString cancelLabel;
};

// Answers one wxMessageDialog (or wxMessageBox) and records what it showed.
// Fails the test when its caption is not the expected one.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    ExpectMessage(const wxString& caption, int answer, ShownMessage* shown = nullptr)
        : m_caption(caption), m_answer(answer), m_shown(shown)
    {
        m_description = "message window \"" + caption + "\"";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetCaption().utf8_string(), m_caption.utf8_string());
        if (m_shown)
            *m_shown = {dialog->GetCaption(),  dialog->GetMessage(), dialog->GetMessageDialogStyle(),
                        dialog->GetParent(),   dialog->GetYesLabel(), dialog->GetNoLabel(),
                        dialog->GetCancelLabel()};
        return m_answer;
    }

private:
    wxString m_caption;
    int m_answer;
    ShownMessage* m_shown;
};

// Sends a click of button the way the toolkit does.
void Click(wxWindow* button);

// Runs the events that the toolkit queued for later (CallAfter and the like).
void RunPendingEvents();

// Runs pending events, as they come from other threads too, until done says
// so, for at most a minute; false when the minute ran out.
bool RunPendingEventsUntil(const std::function<bool()>& done);

// Text as UTF-8, for comparing and printing in tests.
std::string Utf8(const wxString& text);

// A message window's button label as the program wrote it, in UTF-8: GTK
// keeps the key of "&Yes" as "_Yes" (a literal underscore as "__").
std::string WrittenLabel(const wxString& label);
