#include "WizardMessages.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "Accessibility.h"
#include "CentredOnOwner.h"

namespace
{
using wizard::ShowNamed;

// The buttons are labelled with the program's own texts: left to themselves
// they take the system's words (Windows' own message box, GTK's stock
// buttons), which follow the system's language, not the one shown.
void ShowNotice(const wxString& text, const wxString& caption, long style)
{
    // As wxMessageBox does: the information icon unless one is given.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= wxICON_INFORMATION;
    wxMessageDialog dialog(nullptr, text, caption, style);
    dialog.SetOKLabel(wxGetTranslation("OK"));
    ShowNamed(dialog);
}
} // namespace

namespace wizard
{
// GTK names a message window by its kind ("Question") and makes the window
// only once it is shown, where a call queued now runs. Windows names it by its
// title. On both it opens centred on the wizard.
int ShowNamed(wxMessageDialog& dialog)
{
#ifdef __WXGTK__
    dialog.CallAfter([&dialog] { accessibility::SetName(&dialog, dialog.GetCaption()); });
#endif
    const CentredOnOwner centred;
    return dialog.ShowModal();
}

namespace
{
// Only Yes is a yes: Escape or the window closed (which GTK answers as
// neither button) mean No, as a player backing out expects.
bool AskText(wxWindow* parent, const wxString& text, const Message& question)
{
    wxMessageDialog dialog(parent, text, wxGetTranslation(question.caption), wxYES_NO);
    dialog.SetYesNoLabels(wxGetTranslation("&Yes"), wxGetTranslation("&No"));
    return ShowNamed(dialog) == wxID_YES;
}
} // namespace

bool Ask(wxWindow* parent, const Message& question)
{
    return AskText(parent, wxGetTranslation(question.text), question);
}

bool Ask(wxWindow* parent, const Message& question, const wxString& first, const wxString& second)
{
    return AskText(parent, wxString::Format(wxGetTranslation(question.text), first, second), question);
}

bool AskRetry(wxWindow* parent, const Message& warning)
{
    wxMessageDialog dialog(parent, wxGetTranslation(warning.text), wxGetTranslation(warning.caption),
                           wxOK | wxCANCEL | wxICON_WARNING);
    dialog.SetOKCancelLabels(wxGetTranslation("&Retry"), wxGetTranslation("&Cancel"));
    return ShowNamed(dialog) == wxID_OK;
}

void Notify(const Message& notice, long style)
{
    ShowNotice(wxGetTranslation(notice.text), wxGetTranslation(notice.caption), style);
}

void Notify(const Message& notice, long style, const wxString& argument)
{
    ShowNotice(wxString::Format(wxGetTranslation(notice.text), argument), wxGetTranslation(notice.caption), style);
}

void ShowEngineFailure(const std::exception& failure)
{
    ShowNotice(wxString::FromUTF8(failure.what()), wxGetTranslation("Error"), wxOK | wxICON_ERROR);
}
} // namespace wizard
