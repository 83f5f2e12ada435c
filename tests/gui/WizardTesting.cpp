#include "WizardTesting.h"

#include <chrono>
#include <thread>

TestInstaller& TheInstaller()
{
    return *static_cast<TestInstaller*>(wxApp::GetInstance());
}

namespace
{
void ClickWizardButton(wxWizard* wizard, wxWindowID id)
{
    wxWindow* const button = wizard->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void PressWizardButton(wxWizard* wizard, wxWindowID id)
{
    ClickWizardButton(wizard, id);
    WaitForTheRun(wizard);
}
} // namespace

void PressNextWithoutWaiting(wxWizard* wizard)
{
    ClickWizardButton(wizard, wxID_FORWARD);
}

void PressCancel(wxWizard* wizard)
{
    ClickWizardButton(wizard, wxID_CANCEL);
}

void WaitForTheRun(wxWizard* wizard)
{
    // Back and Next wait for the end of a run; the end comes as a pending event.
    wxWindow* const next = wizard->FindWindow(wxID_FORWARD);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (next && !next->IsEnabled())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "the run did not end within a minute";
            return;
        }
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PressNext(wxWizard* wizard)
{
    PressWizardButton(wizard, wxID_FORWARD);
}

void PressBack(wxWizard* wizard)
{
    PressWizardButton(wizard, wxID_BACKWARD);
}

std::string FieldText(const wxTextCtrl* field)
{
    return Utf8(field->GetValue());
}
