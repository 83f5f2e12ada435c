#include "UI_UninstallWizard.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "LogWidget.h"
#include "WizardParts.h"

using wizard::BoldFont;
using wizard::CreateStaticText;

namespace
{
const char* const WelcomeTitle = "KLEM Uninstallation Wizard";
const char* const WelcomeText =
    "This wizard will uninstall KLEM from your computer.\n\nThis requires that you have installed KLEM before, "
    "obviously, so completing this wizard is only necessary if you have installed KLEM and would like to remove "
    "it.\n\nKLEM and it's files will be removed from your Sims 4 installation and mods folder.";
const char* const DirectoriesText =
    "Choose the directories to uninstall KLEM from. Don't change unless you know better.";

// A static text whose label is looked up for translation.
wxStaticText* CreateTranslatedText(wxWindow* page, const char* label)
{
    return CreateStaticText(page, wxGetTranslation(label));
}
} // namespace

UI_UninstallWizard::UI_UninstallWizard(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxBitmap& bitmap, const wxPoint& pos, long style)
    : wxWizard(parent, id, title, bitmap, pos, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    BuildWelcomePage();
    BuildDirectoriesPage();
    BuildLogPage();

    Centre(wxBOTH);

    wizard::ChainPages(m_pages);

    // Member pointers to virtual functions dispatch virtually, so the
    // behaviour class's overrides run.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &UI_UninstallWizard::OnPageChanging, this);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &UI_UninstallWizard::OnPageShown, this);
    m_installDirButton->Bind(wxEVT_BUTTON, &UI_UninstallWizard::OnChooseInstallDir, this);
    m_documentsDirButton->Bind(wxEVT_BUTTON, &UI_UninstallWizard::OnChooseDocumentsDir, this);
}

wxWizardPageSimple* UI_UninstallWizard::AddPage()
{
    auto* const page = new wxWizardPageSimple(this);
    m_pages.push_back(page);
    return page;
}

void UI_UninstallWizard::BuildWelcomePage()
{
    wxWizardPageSimple* const page = AddPage();
    auto* const column = new wxBoxSizer(wxVERTICAL);

    m_welcomeTitle = CreateTranslatedText(page, WelcomeTitle);
    m_welcomeTitle->SetFont(BoldFont());
    column->Add(m_welcomeTitle, 0, wxALL | wxALIGN_CENTER, 5);

    m_welcomeText = CreateTranslatedText(page, WelcomeText);
    column->Add(m_welcomeText, 1, wxALL, 5);

    page->SetSizer(column);
    page->Layout();
    column->Fit(page);
}

void UI_UninstallWizard::BuildDirectoriesPage()
{
    wxWizardPageSimple* const page = AddPage();
    auto* const column = new wxBoxSizer(wxVERTICAL);

    m_directoriesText = CreateTranslatedText(page, DirectoriesText);
    column->Add(m_directoriesText, 0, wxALL | wxEXPAND, 5);

    m_directoriesLine = new wxStaticLine(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                         "staticLine");
    column->Add(m_directoriesLine, 0, wxEXPAND | wxALL, 5);

    m_installDirLabel = CreateTranslatedText(page, "Sims 4 Installation Directory:");
    m_installDirLabel->SetFont(BoldFont());
    column->Add(m_installDirLabel, 0, wxALL, 5);

    const wizard::DirectoryRow installRow = wizard::CreateDirectoryRow(page, wxGetTranslation("Choose..."), wxALL);
    m_installDirText = installRow.field;
    m_installDirButton = installRow.button;
    column->Add(installRow.sizer, 1, wxEXPAND, 5);

    m_documentsDirLabel = CreateTranslatedText(page, "Sims 4 Documents Directory:");
    m_documentsDirLabel->SetFont(BoldFont());
    column->Add(m_documentsDirLabel, 0, wxALL, 5);

    const wizard::DirectoryRow documentsRow =
        wizard::CreateDirectoryRow(page, wxGetTranslation("Choose..."), wxALL);
    m_documentsDirText = documentsRow.field;
    m_documentsDirButton = documentsRow.button;
    column->Add(documentsRow.sizer, 1, wxEXPAND, 5);

    column->Add(0, 0, 5, wxEXPAND, 5);

    page->SetSizer(column);
    page->Layout();
    column->Fit(page);
}

void UI_UninstallWizard::BuildLogPage()
{
    wxWizardPageSimple* const page = AddPage();
    auto* const column = new wxBoxSizer(wxVERTICAL);

    m_logTitle = CreateTranslatedText(page, "Uninstalling:");
    column->Add(m_logTitle, 0, wxALL, 5);

    m_logWidget = new LogWidget(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxEmptyString);
    column->Add(m_logWidget, 1, wxALL | wxEXPAND, 5);

    page->SetSizer(column);
    page->Layout();
    column->Fit(page);
}
