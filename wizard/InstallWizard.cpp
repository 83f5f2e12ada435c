#include "InstallWizard.h"

#include "GameLocations.h"
#include "InstallerVersion.h"
#include "LogWidget.h"
#include "PlatformChecks.h"
#include "Procedures.h"
#include "WizardParts.h"

namespace
{
const wizard::Message Direct3D11Missing{
    "D3D11 Unsupported",
    "Your system does not support Direct3D 11.\n\nThis version of KLEM requires the Sims 4 to be run in DirectX 11 "
    "mode, which your system does not support. There is a DirectX 9 version of KLEM, but it has been depreciated "
    "and is no longer being updated. Find it on Quorrel or Tinker Hollow.\n\nContinue with installation anyway?"};
const wizard::Message GameDirectoryNotFound{
    "Can't Find Install Directory",
    "Unable to Determine Sins 4 Directory.\n\nThe installer was unable to determine your Sims 4 installation "
    "directory. Please choose your installation directory before continuing."};
const wizard::Message DocumentsDirectoryNotFound{
    "No Docs Dir?",
    "Unable to Determine Sims 4 Documents Directory.\n\nThe installer was unable to find your Sims 4 documents "
    "directory. This is usually at \"[USER_NAME]\\Electronic Arts\\The Sims 4\\\", but that location doesen't "
    "appear to exist.\n\nPlease choose your Sims 4 documents directory before continuing."};
const wizard::Message GameDirectoryInvalid{
    "Sims 4 Install Directory?",
    "Invalid Sims 4 Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 installation "
    "directory.\n\nKLEM will NOT work if you don't put the files in the correct location.\n\nContinue anyway?"};
const wizard::Message DocumentsDirectoryInvalid{
    "What's up with the docs, doc?",
    "Invalid Documents Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 documents "
    "directory.\n\nContinue anyway?"};
const wizard::Message DirectoriesMissing{
    "Form Incomplete",
    "Missing Directories.\n\nPlease choose your Sims 4 installation directory and Sims 4 documents directories "
    "before continuing."};
const wizard::Message ConfirmInstallation{
    "Continue Installation?",
    "Remember, KLEM is Experimental Software!\n\nUse at your own risk. DAWQ or anyone involved in the development "
    "of KLEM is not liable for any damage done to your computer. Backup your save games and save early and "
    "often.\n\n"};

const wxSize MinimumPageSize(760, 205);
const int TextBorder = 5;
} // namespace

InstallWizard::InstallWizard(unsigned int simulate)
    : UI_InstallWizard(nullptr, wxID_ANY, "KLEM Install Wizard", wxNullBitmap, wxDefaultPosition,
                       wxDEFAULT_DIALOG_STYLE | wxDIALOG_NO_PARENT),
      m_directoriesPage(m_pages[2]), m_logPage(m_pages[3]), m_simulate(simulate)
{
    // Texts wrapped to the narrowest page leave the page width to the rest.
    wizard::WrapPageTexts(m_pages, MinimumPageSize.x - 2 * TextBorder);
    wxSize pageSize = m_directoriesPage->GetBestSize();
    pageSize.IncTo(MinimumPageSize);
    // The wizard gives every page the page area's size, overriding the welcome
    // page's own minimum size, so the area takes that minimum too.
    pageSize.IncTo(m_pages[0]->GetMinSize());
    SetPageSize(pageSize);
    Layout();

    m_welcomeTitle->SetLabel(wxString::Format("Welcome to the KLEM Installation Wizard v%d.%d",
                                              static_cast<int>(InstallerVersion::Major),
                                              static_cast<int>(InstallerVersion::Minor)));

    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); });
}

void InstallWizard::OnPageShown(wxWizardEvent& event)
{
    if (event.GetPage() == m_directoriesPage)
        PrepareDirectoriesPage();
    else if (event.GetPage() == m_logPage)
        RunInstall();
}

void InstallWizard::PrepareDirectoriesPage()
{
    // A check that fails counts as no support, so the user still decides.
    const bool supported = wizard::CallEngine(&IsDirect3D11Supported, false);
    if (!supported && !wizard::Ask(this, Direct3D11Missing))
    {
        wizard::EndProcess();
        return;
    }
    wizard::FillDetectedDirectory(&FindGameDirectory, m_installDirText, GameDirectoryNotFound, wxICON_INFORMATION);
    wizard::FillDetectedDirectory(&FindDocumentsDirectory, m_documentsDirText, DocumentsDirectoryNotFound,
                                  wxOK | wxCENTRE);
}

void InstallWizard::OnChooseInstallDir(wxCommandEvent&)
{
    wizard::ChooseDirectory(this, "Choose Sims 4 installation directory.", &IsValidGameDirectory, m_installDirText,
                            GameDirectoryInvalid);
}

void InstallWizard::OnChooseDocumentsDir(wxCommandEvent&)
{
    wizard::ChooseDirectory(this, "Choose Sims 4 documents directory.", &IsValidDocumentsDirectory,
                            m_documentsDirText, DocumentsDirectoryInvalid);
}

void InstallWizard::OnPageChanging(wxWizardEvent& event)
{
    if (event.GetPage() == m_directoriesPage && event.GetDirection() && !ConfirmDirectories())
        event.Veto();
}

bool InstallWizard::ConfirmDirectories()
{
    if (m_installDirText->IsEmpty() || m_documentsDirText->IsEmpty())
    {
        wizard::Notify(DirectoriesMissing, wxICON_ERROR);
        return false;
    }
    return wizard::Ask(this, ConfirmInstallation);
}

void InstallWizard::RunInstall()
{
    InstallFlags flags = static_cast<InstallFlags>(m_simulate);
    if (m_modifyConfigCheck->IsChecked())
        flags = flags | InstallFlags::ModifyConfiguration;
    const auto documentsDirectory = wizard::PathFromField(m_documentsDirText);
    const auto gameDirectory = wizard::PathFromField(m_installDirText);
    InstallMod(gameDirectory, documentsDirectory, flags, m_logWidget);
}
