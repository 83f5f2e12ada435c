/*
 * Drives a wizard as a user would: a press is a made-up button event, handled before the call
 * returns, and fields are read back as UTF-8.
 */
#include "WizardTesting.h"

TestInstaller& TheInstaller()
{
    // The cast is unchecked: it holds because main creates a TestInstaller.
    return *static_cast<TestInstaller*>(wxApp::GetInstance());
}

namespace
{
void PressWizardButton(wxWizard* wizard, wxWindowID id)
{
    wxWindow* const button = wizard->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}
} // namespace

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
