#include "WizardMessages.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace wizard
{
bool Ask(wxWindow* parent, const Message& question)
{
    wxMessageDialog dialog(parent, wxGetTranslation(question.text), wxGetTranslation(question.caption), wxYES_NO);
    return dialog.ShowModal() != wxID_NO;
}

bool AskRetry(wxWindow* parent, const Message& warning)
{
    wxMessageDialog dialog(parent, wxGetTranslation(warning.text), wxGetTranslation(warning.caption),
                           wxOK | wxCANCEL | wxICON_WARNING);
    // Labels used as written, as those of the mode question are.
    dialog.SetOKCancelLabels("Retry", "Cancel");
    return dialog.ShowModal() == wxID_OK;
}

void Notify(const Message& notice, long style)
{
    wxMessageBox(wxGetTranslation(notice.text), wxGetTranslation(notice.caption), style);
}

void ShowEngineFailure(const std::exception& failure)
{
    wxMessageBox(wxString::FromUTF8(failure.what()), wxGetTranslation("Error"), wxOK | wxICON_ERROR);
}
} // namespace wizard
