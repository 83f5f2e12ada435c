/*
 * Builds the uninstall pages entirely in the constructor, translating each text as its control is
 * created, so the language must be set before a wizard is constructed.
 */
#include "UI_UninstallWizard.h"

#include <wx/intl.h>

namespace
{
const char* const WelcomeTitle = wxTRANSLATE("KLEM Uninstallation Wizard");
const char* const WelcomeText = wxTRANSLATE(
    "This wizard will uninstall KLEM from your computer.\n\nThis requires that you have installed KLEM before, "
    "obviously, so completing this wizard is only necessary if you have installed KLEM and would like to remove "
    "it.\n\nKLEM and it's files will be removed from your Sims 4 installation and mods folder.");
const char* const DirectoriesText =
    wxTRANSLATE("Choose the directories to uninstall KLEM from. Don't change unless you know better.");

// Labels and title keep to the left; the fields share the spare height.
const UI_ModWizard::SharedPageStyle PageStyle{wxALL, wxALL, 1, false};
} // namespace

UI_UninstallWizard::UI_UninstallWizard(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxBitmap& bitmap, const wxPoint& pos, long style)
    : UI_ModWizard(parent, id, title, bitmap, pos, style)
{
    const NewPage welcome = AddWelcomePage(wxGetTranslation(WelcomeTitle));
    m_welcomeText = AddText(welcome, wxGetTranslation(WelcomeText), 1, wxALL);
    FinishPage(welcome);

    const NewPage directories = AddDirectoriesPage(wxGetTranslation(DirectoriesText), PageStyle);
    // An empty stretch below the fields, weighted 5 against 1 for each field's row: of 350 pixels
    // left by the fixed items, each row gets 50 and the stretch 250, as long as the rows' minimum
    // heights fit.
    directories.column->Add(0, 0, 5, wxEXPAND, 5);
    FinishPage(directories);

    AddLogPage(wxGetTranslation("Uninstalling:"), PageStyle);
    FinishPages();
}
