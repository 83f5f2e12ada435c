#pragma once

#include <vector>

#include <wx/button.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

class LogWidget;

// Layout of the uninstall wizard: three pages (welcome, directories, log)
// chained in that order, with the wizard's events routed to virtual handlers
// that UninstallWizard implements. Every text is looked up for translation.
class UI_UninstallWizard : public wxWizard
{
public:
    UI_UninstallWizard(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap& bitmap,
                       const wxPoint& pos, long style);

protected:
    virtual void OnPageChanging(wxWizardEvent& event) { event.Skip(); }
    virtual void OnPageShown(wxWizardEvent& event) { event.Skip(); }
    virtual void OnChooseInstallDir(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChooseDocumentsDir(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* m_welcomeTitle;
    wxStaticText* m_welcomeText;
    wxStaticText* m_directoriesText;
    wxStaticLine* m_directoriesLine;
    wxStaticText* m_installDirLabel;
    wxTextCtrl* m_installDirText;
    wxButton* m_installDirButton;
    wxStaticText* m_documentsDirLabel;
    wxTextCtrl* m_documentsDirText;
    wxButton* m_documentsDirButton;
    wxStaticText* m_logTitle;
    LogWidget* m_logWidget;

public:
    // The pages in chain order; the application runs the wizard from the first.
    std::vector<wxWizardPageSimple*> m_pages;

private:
    wxWizardPageSimple* AddPage();
    void BuildWelcomePage();
    void BuildDirectoriesPage();
    void BuildLogPage();
};
