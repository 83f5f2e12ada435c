#include "UI_InstallWizard.h"

#include <wx/sizer.h>

#include "LogWidget.h"
#include "WizardParts.h"

using wizard::BoldFont;
using wizard::CreateStaticText;

namespace
{
const char* const WelcomeTitle = "Welcome to the KLEM Installation Wizard";
const char* const WelcomeText = "This tool will guide you through the installation of the KLEM mod for the Sims 4.";
const char* const WarningText = "Please remember that KLEM is experimental software that could potentially cause "
                                "damage to your computer. Use at your own risk.";
const char* const DisclaimerText =
    "Also, remember, KLEM is not a \"mod\" in the traditional sense. KLEM is more like a hack that tricks the Sims 4 "
    "into doing things nobody at Maxis ever intended. It could crash your game, cause damage to your save files, or "
    "worse.\n\nThat being said, DAWQ, the creator of KLEM plays with bleeding edge KLEM 100% of the time and has "
    "never experienced any serious problems.";
const char* const LicenceTitle = "KLEM is Copyright (c) 2019 DAWQ";
const char* const LicenceText =
    "The software is provided \"as is\", without warranty of any kind, express or implied, including but not "
    "limited to the warranties of merchantability, fitness for a particular purpose and noninfringement. In no "
    "event shall the authors or copyright holders be liable for any claim, damages or other liability, whether in "
    "an action of contract, tort or otherwise, arising from, out of or in connection with the software or the use "
    "or other dealings in the software.";
const char* const LicenceNote = "Don't worry, this is just a formality. I just don't want people suing me if my "
                                "software accidently does something bad to their computer.";
const char* const DirectoriesText =
    "To install KLEM, your Sims 4 installation directory and your Sims 4 documents directory are needed.\n\nThe "
    "installer has attempted to automatically detect these locations. Unless you know better, it's suggested you "
    "leave these unchanged.";
const char* const ModifyConfigText = "Your Sims 4 configuration file might need to be modified for KLEM "
                                     "compatibility. Unless you know better it is recommended that you leave this "
                                     "checked.";

const wxSize WelcomePageMinSize(760, 505);
} // namespace

UI_InstallWizard::UI_InstallWizard(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap& bitmap,
                                   const wxPoint& pos, long style)
    : wxWizard(parent, id, title, bitmap, pos, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    BuildWelcomePage();
    BuildLicencePage();
    BuildDirectoriesPage();
    BuildLogPage();

    Centre(wxBOTH);

    wizard::ChainPages(m_pages);

    // Member pointers to virtual functions dispatch virtually, so the
    // behaviour class's overrides run.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &UI_InstallWizard::OnPageChanging, this);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &UI_InstallWizard::OnPageShown, this);
    m_installDirButton->Bind(wxEVT_BUTTON, &UI_InstallWizard::OnChooseInstallDir, this);
    m_documentsDirButton->Bind(wxEVT_BUTTON, &UI_InstallWizard::OnChooseDocumentsDir, this);
}

wxWizardPageSimple* UI_InstallWizard::AddPage()
{
    auto* const page = new wxWizardPageSimple(this);
    m_pages.push_back(page);
    return page;
}

void UI_InstallWizard::BuildWelcomePage()
{
    wxWizardPageSimple* const page = AddPage();
    page->SetMinSize(WelcomePageMinSize);
    auto* const column = new wxBoxSizer(wxVERTICAL);

    m_welcomeTitle = CreateStaticText(page, WelcomeTitle);
    m_welcomeTitle->SetFont(BoldFont());
    column->Add(m_welcomeTitle, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    m_welcomeText = CreateStaticText(page, WelcomeText);
    column->Add(m_welcomeText, 0, wxALL | wxEXPAND, 5);

    m_warningText = CreateStaticText(page, WarningText);
    m_warningText->SetFont(BoldFont());
    column->Add(m_warningText, 0, wxALL | wxEXPAND, 5);

    m_disclaimerText = CreateStaticText(page, DisclaimerText);
    column->Add(m_disclaimerText, 2, wxALL | wxEXPAND, 5);

    column->Add(0, 0, 2, wxEXPAND, 5);

    page->SetSizer(column);
    page->Layout();
}

void UI_InstallWizard::BuildLicencePage()
{
    wxWizardPageSimple* const page = AddPage();
    auto* const column = new wxBoxSizer(wxVERTICAL);

    m_licenceTitle = CreateStaticText(page, LicenceTitle);
    m_licenceTitle->SetFont(BoldFont());
    column->Add(m_licenceTitle, 0, wxALL | wxEXPAND, 5);

    m_licenceText = CreateStaticText(page, LicenceText);
    column->Add(m_licenceText, 1, wxALL | wxEXPAND, 5);

    column->Add(0, 0, 1, wxEXPAND, 5);

    m_licenceNote = CreateStaticText(page, LicenceNote);
    m_licenceNote->SetFont(wizard::PlainFont(8));
    column->Add(m_licenceNote, 0, wxALL, 5);

    page->SetSizer(column);
    page->Layout();
    column->Fit(page);
}

void UI_InstallWizard::BuildDirectoriesPage()
{
    wxWizardPageSimple* const page = AddPage();
    auto* const column = new wxBoxSizer(wxVERTICAL);

    m_directoriesText = CreateStaticText(page, DirectoriesText);
    column->Add(m_directoriesText, 0, wxALL | wxEXPAND, 5);

    m_directoriesLine = new wxStaticLine(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                         "staticLine");
    column->Add(m_directoriesLine, 0, wxEXPAND | wxALL, 5);

    m_installDirLabel = CreateStaticText(page, "Sims 4 Installation Directory:");
    m_installDirLabel->SetFont(BoldFont());
    column->Add(m_installDirLabel, 0, wxALL | wxEXPAND, 5);

    const wizard::DirectoryRow installRow =
        wizard::CreateDirectoryRow(page, "Choose...", wxALL | wxALIGN_CENTER_VERTICAL);
    m_installDirText = installRow.field;
    m_installDirButton = installRow.button;
    column->Add(installRow.sizer, 0, wxEXPAND, 5);

    m_documentsDirLabel = CreateStaticText(page, "Sims 4 Documents Directory:");
    m_documentsDirLabel->SetFont(BoldFont());
    column->Add(m_documentsDirLabel, 0, wxALL | wxEXPAND, 5);

    const wizard::DirectoryRow documentsRow =
        wizard::CreateDirectoryRow(page, "Choose...", wxALL | wxALIGN_CENTER_VERTICAL);
    m_documentsDirText = documentsRow.field;
    m_documentsDirButton = documentsRow.button;
    column->Add(documentsRow.sizer, 0, wxEXPAND, 5);

    m_modifyConfigCheck = new wxCheckBox(page, wxID_ANY, "Modify Sims 4 Configuration?", wxDefaultPosition,
                                         wxDefaultSize, 0, wxDefaultValidator, "check");
    m_modifyConfigCheck->SetValue(true);
    m_modifyConfigCheck->SetFont(BoldFont());
    column->Add(m_modifyConfigCheck, 0, wxALL | wxEXPAND, 5);

    m_modifyConfigText = CreateStaticText(page, ModifyConfigText);
    m_modifyConfigText->SetFont(wizard::PlainFont(wxNORMAL_FONT->GetPointSize()));
    column->Add(m_modifyConfigText, 1, wxALL | wxEXPAND, 5);

    column->Add(0, 0, 1, wxEXPAND, 5);

    page->SetSizer(column);
    page->Layout();
    column->Fit(page);
}

void UI_InstallWizard::BuildLogPage()
{
    wxWizardPageSimple* const page = AddPage();
    auto* const column = new wxBoxSizer(wxVERTICAL);

    m_logTitle = CreateStaticText(page, "Installation Log:");
    m_logTitle->SetFont(BoldFont());
    column->Add(m_logTitle, 0, wxALL | wxEXPAND, 5);

    m_logWidget = new LogWidget(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxEmptyString);
    column->Add(m_logWidget, 1, wxALL | wxEXPAND, 5);

    page->SetSizer(column);
    page->Layout();
    column->Fit(page);
}
