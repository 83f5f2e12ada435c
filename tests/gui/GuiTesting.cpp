/*
 * Drives the toolkit from inside a test: waits up to five seconds for a file dialog to take its
 * path, passes made-up clicks to a button's handlers, runs queued events and converts text to
 * UTF-8.
 */
#include "GuiTesting.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/datetime.h>

int ExpectFileDialog::OnInvoked(wxFileDialog* dialog) const
{
    dialog->SetPath(m_path);
    const wxDateTime deadline = wxDateTime::UNow() + wxTimeSpan::Seconds(5);
    while (dialog->GetPath() != m_path && wxDateTime::UNow() < deadline)
        wxTheApp->Yield(true);
    EXPECT_EQ(Utf8(dialog->GetPath()), Utf8(m_path)) << "the file dialog did not take the path";
    return m_result;
}

void Click(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    // Handlers run before this returns, so a modal window opened by the click is answered within
    // the call.
    button->GetEventHandler()->ProcessEvent(click);
}

void RunPendingEvents()
{
    wxTheApp->ProcessPendingEvents();
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}
