#include "UninstallWizard.h"

#include <wx/intl.h>

#include "GameLocations.h"
#include "LogWidget.h"
#include "Procedures.h"
#include "WizardParts.h"

namespace
{
const wizard::Message GameDirectoryNotFound{
    "Can't Find Install Directory",
    "Unable to Determine Sins 4 Directory.\n\nThe uninstaller was unable to determine your Sims 4 installation "
    "directory. Please choose your installation directory before continuing."};
const wizard::Message DocumentsDirectoryNotFound{
    "No Docs Dir?",
    "Unable to Determine Sims 4 Documents Directory.\n\nThe uninstaller was unable to find your Sims 4 documents "
    "directory. This is usually at \"[USER_NAME]\\Electronic Arts\\The Sims 4\\\", but that location doesen't "
    "appear to exist. Please choose your Sims 4 documents directory before continuing."};
const wizard::Message GameDirectoryInvalid{
    "Sims 4 Install Directory?",
    "Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 installation "
    "directory.\n\nChoosing the wrong directory will NOT uninstall KLEM and it will continue to effect "
    "gameplay.\n\nContinue anyway?"};
const wizard::Message DocumentsDirectoryInvalid{
    "What's up with the docs, doc?",
    "Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 documents "
    "directory.\n\nContinue anyway?"};
const wizard::Message DirectoriesMissing{
    "Form Incomplete",
    "Please choose your Sims 4 installation directory and Sims 4 documents directories before continuing."};
const wizard::Message ConfirmUninstallation{
    "Ready to Uninstall?", "Ready to uninstall. Click \"yes\" to proceed with the specified directories."};

const wxSize MinimumPageSize(760, 205);
const int TextBorder = 5;
} // namespace

UninstallWizard::UninstallWizard(unsigned int simulate)
    : UI_UninstallWizard(nullptr, wxID_ANY, wxGetTranslation("Uninstall Wizard"), wxNullBitmap, wxDefaultPosition,
                         wxDEFAULT_DIALOG_STYLE),
      m_directoriesPage(m_pages[1]), m_logPage(m_pages[2]), m_simulate(simulate)
{
    // Texts wrapped to the narrowest page leave the page width to the rest.
    wizard::WrapPageTexts(m_pages, MinimumPageSize.x - 2 * TextBorder);
    wxSize pageSize = m_directoriesPage->GetBestSize();
    pageSize.IncTo(MinimumPageSize);
    SetPageSize(pageSize);
    Layout();
}

void UninstallWizard::OnPageShown(wxWizardEvent& event)
{
    if (event.GetPage() == m_directoriesPage)
        PrepareDirectoriesPage();
    else if (event.GetPage() == m_logPage)
        RunUninstall();
}

void UninstallWizard::PrepareDirectoriesPage()
{
    wizard::FillDetectedDirectory(&FindGameDirectory, m_installDirText, GameDirectoryNotFound, wxICON_INFORMATION);
    wizard::FillDetectedDirectory(&FindDocumentsDirectory, m_documentsDirText, DocumentsDirectoryNotFound,
                                  wxOK | wxCENTRE);
}

void UninstallWizard::OnChooseInstallDir(wxCommandEvent&)
{
    wizard::ChooseDirectory(this, "Choose Sims 4 installation directory.", &IsValidGameDirectory, m_installDirText,
                            GameDirectoryInvalid);
}

void UninstallWizard::OnChooseDocumentsDir(wxCommandEvent&)
{
    wizard::ChooseDirectory(this, "Choose Sims 4 documents directory.", &IsValidDocumentsDirectory,
                            m_documentsDirText, DocumentsDirectoryInvalid);
}

void UninstallWizard::OnPageChanging(wxWizardEvent& event)
{
    if (event.GetPage() == m_directoriesPage && event.GetDirection() && !ConfirmDirectories())
        event.Veto();
}

bool UninstallWizard::ConfirmDirectories()
{
    if (m_installDirText->IsEmpty() || m_documentsDirText->IsEmpty())
    {
        wizard::Notify(DirectoriesMissing, wxICON_ERROR);
        return false;
    }
    return wizard::Ask(this, ConfirmUninstallation);
}

void UninstallWizard::RunUninstall()
{
    const auto documentsDirectory = wizard::PathFromField(m_documentsDirText);
    const auto gameDirectory = wizard::PathFromField(m_installDirText);
    UninstallMod(gameDirectory, documentsDirectory, static_cast<InstallFlags>(m_simulate), m_logWidget);
}
