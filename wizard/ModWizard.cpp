#include "ModWizard.h"

#include "GameLocations.h"
#include "UI_InstallWizard.h"
#include "UI_UninstallWizard.h"

namespace
{
const wxSize MinimumPageSize(760, 205);
const int TextBorder = 5;

// Texts wrapped to the narrowest page leave the page width to the rest; the
// page area takes the directories page's size, at least the minimum and
// every page's own minimum (the wizard gives every page the area's size).
void FitPageArea(wxWizard* wizard, const std::vector<wxWizardPageSimple*>& pages, wxWindow* directoriesPage)
{
    wizard::WrapPageTexts(pages, MinimumPageSize.x - 2 * TextBorder);
    wxSize pageSize = directoriesPage->GetBestSize();
    pageSize.IncTo(MinimumPageSize);
    for (const wxWizardPageSimple* const page : pages)
        pageSize.IncTo(page->GetMinSize());
    wizard->SetPageSize(pageSize);
    wizard->Layout();
}
} // namespace

template <typename Layout>
ModWizard<Layout>::ModWizard(unsigned int simulate, const DirectoryMessages& messages, const wxString& title,
                             long style)
    : Layout(nullptr, wxID_ANY, title, wxNullBitmap, wxDefaultPosition, style), m_simulate(simulate != 0),
      m_messages(messages)
{
    FitPageArea(this, this->m_pages, this->m_directoriesPage);
}

template <typename Layout> void ModWizard<Layout>::OnPageShown(wxWizardEvent& event)
{
    if (event.GetPage() == this->m_directoriesPage)
    {
        if (CheckSystem())
            DetectDirectories();
    }
    else if (event.GetPage() == this->m_logPage)
    {
        Run(wizard::PathFromField(this->m_installDirText), wizard::PathFromField(this->m_documentsDirText),
            m_simulate ? InstallFlags::Simulate : InstallFlags::None);
    }
}

template <typename Layout> void ModWizard<Layout>::DetectDirectories()
{
    wizard::FillDetectedDirectory(&FindGameDirectory, this->m_installDirText, m_messages.gameNotFound,
                                  wxICON_INFORMATION);
    wizard::FillDetectedDirectory(&FindDocumentsDirectory, this->m_documentsDirText, m_messages.documentsNotFound,
                                  wxOK | wxCENTRE);
}

template <typename Layout> void ModWizard<Layout>::OnChooseInstallDir(wxCommandEvent&)
{
    wizard::ChooseDirectory(this, "Choose Sims 4 installation directory.", &IsValidGameDirectory,
                            this->m_installDirText, m_messages.gameInvalid);
}

template <typename Layout> void ModWizard<Layout>::OnChooseDocumentsDir(wxCommandEvent&)
{
    wizard::ChooseDirectory(this, "Choose Sims 4 documents directory.", &IsValidDocumentsDirectory,
                            this->m_documentsDirText, m_messages.documentsInvalid);
}

template <typename Layout> void ModWizard<Layout>::OnPageChanging(wxWizardEvent& event)
{
    if (event.GetPage() == this->m_directoriesPage && event.GetDirection() && !ConfirmDirectories())
        event.Veto();
}

template <typename Layout> bool ModWizard<Layout>::ConfirmDirectories()
{
    if (this->m_installDirText->IsEmpty() || this->m_documentsDirText->IsEmpty())
    {
        wizard::Notify(m_messages.directoriesMissing, wxICON_ERROR);
        return false;
    }
    return wizard::Ask(this, m_messages.confirmRun);
}

// The two wizards built on this flow.
template class ModWizard<UI_InstallWizard>;
template class ModWizard<UI_UninstallWizard>;
