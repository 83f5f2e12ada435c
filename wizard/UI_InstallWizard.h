#pragma once

#include <wx/checkbox.h>

#include "UI_ModWizard.h"

// Layout of the install wizard: four pages (welcome, licence, directories,
// log) chained in that order; the directories page also asks whether the
// game's configuration may be edited. Every text is looked up for translation.
class UI_InstallWizard : public UI_ModWizard
{
public:
    UI_InstallWizard(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap& bitmap,
                     const wxPoint& pos, long style);

protected:
    wxStaticText* m_warningText;
    wxStaticText* m_disclaimerText;
    wxStaticText* m_licenceTitle;
    wxStaticText* m_licenceText;
    wxStaticText* m_licenceNote;
    wxCheckBox* m_modifyConfigCheck;
    wxStaticText* m_modifyConfigText;

private:
    void BuildWelcomePage();
    void BuildLicencePage();
    void BuildDirectoriesPage();
};
