/*
 * Drives dialogs and events for the GUI tests on the thread that runs them. Waiting is done by
 * polling against a deadline, with the toolkit given turns in between, so a condition that never
 * comes true ends in a failure or false instead of a hang. Text is turned into UTF-8 for
 * comparison.
 */
#include "GuiTesting.h"

#include <chrono>
#include <thread>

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
    button->GetEventHandler()->ProcessEvent(click);
}

void RunPendingEvents()
{
    wxTheApp->ProcessPendingEvents();
}

bool RunPendingEventsUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->ProcessPendingEvents();
        // The pause gives other threads time to queue events without keeping a processor busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string WrittenLabel(const wxString& label)
{
#ifdef __WXGTK__
    wxString written;
    for (std::size_t i = 0; i < label.size(); ++i)
    {
        // A doubled underscore adds one and skips its twin, so "A__B_C" becomes "A_B&C".
        if (label[i] == '_' && i + 1 < label.size() && label[i + 1] == '_')
            written += label[i++];
        else
            written += label[i] == '_' ? wxUniChar('&') : label[i];
    }
    return written.utf8_string();
#else
    return label.utf8_string();
#endif
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}
