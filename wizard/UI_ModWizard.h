#pragma once

#include <vector>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/statbmp.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "ScrollingPage.h"

class LogWidget;

// Layout both wizards share: the chain of pages, the directories page with
// its two directory fields, and the log page. A wizard's own layout class
// adds its pages in order with AddPage, AddDirectoriesPage and AddLogPage and
// then calls FinishPages, which routes the wizard's page events and the two
// "Choose..." buttons to the virtual handlers below.
class UI_ModWizard : public wxWizard
{
public:
    // How a wizard spaces the pages it shares with the other one.
    struct SharedPageStyle
    {
        int labelFlags;    // sizer flags of the field labels and of the log page's title
        int rowFlags;      // sizer flags of each directory field and its button
        int rowProportion; // share of the spare height each field's row takes
        bool boldLogTitle;
    };

    UI_ModWizard(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap& bitmap, const wxPoint& pos,
                 long style);

    // The steps of the progress bar from none to all of the work.
    static constexpr int ProgressRange = 1000;

    // The pages in chain order; the application runs the wizard from the first.
    std::vector<ScrollingPage*> m_pages;

protected:
    virtual void OnPageChanging(wxWizardEvent& event) { event.Skip(); }
    virtual void OnPageShown(wxWizardEvent& event) { event.Skip(); }
    virtual void OnChooseInstallDir(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChooseDocumentsDir(wxCommandEvent& event) { event.Skip(); }

    // A page added at the end of the chain and the column its controls go into.
    struct NewPage
    {
        ScrollingPage* page;
        wxBoxSizer* column;
    };
    NewPage AddPage();
    // Gives the page its column and, when fit, the column's size.
    static void FinishPage(const NewPage& page, bool fit = true);
    // A static text added to the page's column, in font when one is given.
    static wxStaticText* AddText(const NewPage& page, const wxString& label, int proportion, int flags,
                                 const wxFont& font = wxNullFont);

    // The welcome page with its title, bold and centred; the caller adds the
    // rest and finishes the page.
    NewPage AddWelcomePage(const wxString& title);

    // The directories page up to its two directory fields; the caller adds
    // what else the page holds and finishes it.
    NewPage AddDirectoriesPage(const wxString& text, const SharedPageStyle& style);
    // The log page: its title, the run's outcome (hidden until the run ends)
    // and its progress while it runs, above the log panel.
    void AddLogPage(const wxString& title, const SharedPageStyle& style);
    // Centres the wizard, chains the pages and routes the events.
    void FinishPages();

    // The largest page area with which the whole wizard, its frame and its
    // buttons included, fits the client area of its display (the screen
    // without the desktop's panels). Asked before the first page is shown.
    wxSize LargestPageArea() const;

    ScrollingPage* m_directoriesPage = nullptr;
    ScrollingPage* m_logPage = nullptr;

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
    wxBoxSizer* m_outcomeRow;
    wxStaticBitmap* m_outcomeIcon;
    wxStaticText* m_outcomeText;
    wxGauge* m_progress;
    LogWidget* m_logWidget;

private:
    void BindButtonKeys();
    // A field's bold label, then the field with its "Choose..." button.
    void AddDirectoryField(const NewPage& page, const wxString& label, const SharedPageStyle& style,
                           wxStaticText*& labelText, wxTextCtrl*& field, wxButton*& button);
};
