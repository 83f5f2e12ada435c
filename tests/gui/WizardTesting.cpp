/*
 * Drives a wizard from a test by handing click events straight to its buttons. Next and Back then
 * handle pending events until Next is enabled again, the sign that a run has ended. Cancel and the
 * Next that does not wait return without that step.
 */
#include "WizardTesting.h"

TestInstaller& TheInstaller()
{
    return *static_cast<TestInstaller*>(wxApp::GetInstance());
}

namespace
{
void ClickWizardButton(wxWizard* wizard, wxWindowID id)
{
    wxWindow* const button = wizard->FindWindow(id);
    // On failure this leaves only this function; its caller carries on.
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
    // A wizard without a Next button counts as ended.
    if (!RunPendingEventsUntil([next] { return !next || next->IsEnabled(); }))
        ADD_FAILURE() << "the run did not end within a minute";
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
