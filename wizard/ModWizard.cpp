#include "ModWizard.h"

#include <optional>

#include <wx/dirdlg.h>
#include <wx/intl.h>

#include "GameLocations.h"
#include "PageLayout.h"
#include "PathText.h"
#include "RunningGame.h"
#include "UI_InstallWizard.h"
#include "UI_UninstallWizard.h"

namespace
{
namespace fs = std::filesystem;
using wizard::CallEngine;

const wizard::Message GameRunning{
    wxTRANSLATE("Game Running"),
    wxTRANSLATE("The Sims 4 is running. Close the game, then click Retry.")};
const wizard::Message WineRunning{
    wxTRANSLATE("Wine Running"),
    wxTRANSLATE("Wine is still running in the game's prefix. Close the game and Steam (or run wineserver -k), then "
                "click Retry.")};

const wxSize MinimumPageSize(760, 205);
const int TextBorder = 5;

// Directory fields hold a path exactly as it was chosen or detected.
fs::path PathFromField(const wxTextCtrl* field)
{
    return PathFromUtf8(field->GetValue().utf8_string());
}

void SetField(wxTextCtrl* field, const fs::path& path)
{
    field->SetValue(wxString::FromUTF8(PathToUtf8(path)));
}

// Fills field with what detect finds; shows notice (with style) when it finds nothing.
void FillDetectedDirectory(std::optional<fs::path> (*detect)(), wxTextCtrl* field, const wizard::Message& notice,
                           long style)
{
    const auto found = CallEngine(detect, std::optional<fs::path>());
    if (found)
        SetField(field, *found);
    else
        wizard::Notify(notice, style);
}

// Lets the user pick a directory for field. A pick that isValid rejects is
// taken only after Yes to question.
void ChooseDirectory(wxWindow* parent, const char* title, bool (*isValid)(const fs::path&), wxTextCtrl* field,
                     const wizard::Message& question)
{
    wxDirDialog dialog(parent, wxGetTranslation(title), wxEmptyString, wxDD_DEFAULT_STYLE, wxDefaultPosition,
                       wxDefaultSize);
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    const auto chosen = PathFromUtf8(dialog.GetPath().utf8_string());
    const bool valid = CallEngine([&] { return isValid(chosen); }, false);
    if (valid || wizard::Ask(parent, question))
        SetField(field, chosen);
}

// Texts wrapped to the narrowest page leave the page width to the rest; the
// page area takes the directories page's size, at least the minimum, and
// what every page needs for its contents in the language shown (the wizard
// gives every page the area's size).
void FitPageArea(wxWizard* wizardWindow, const std::vector<wxWizardPageSimple*>& pages, wxWindow* directoriesPage)
{
    wizard::WrapPageTexts(pages, MinimumPageSize.x - 2 * TextBorder);
    wxSize pageSize = directoriesPage->GetBestSize();
    pageSize.IncTo(MinimumPageSize);
    for (const wxWizardPageSimple* const page : pages)
        pageSize.IncTo(page->GetEffectiveMinSize());
    wizardWindow->SetPageSize(pageSize);
    wizardWindow->Layout();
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
        Run(PathFromField(this->m_installDirText), PathFromField(this->m_documentsDirText),
            m_simulate ? InstallFlags::Simulate : InstallFlags::None);
    }
}

template <typename Layout> void ModWizard<Layout>::DetectDirectories()
{
    FillDetectedDirectory(&FindGameDirectory, this->m_installDirText, m_messages.gameNotFound,
                                  wxICON_INFORMATION);
    FillDetectedDirectory(&FindDocumentsDirectory, this->m_documentsDirText, m_messages.documentsNotFound,
                                  wxOK | wxCENTRE);
}

template <typename Layout> void ModWizard<Layout>::OnChooseInstallDir(wxCommandEvent&)
{
    ChooseDirectory(this, wxTRANSLATE("Choose Sims 4 installation directory."), &IsValidGameDirectory,
                            this->m_installDirText, m_messages.gameInvalid);
}

template <typename Layout> void ModWizard<Layout>::OnChooseDocumentsDir(wxCommandEvent&)
{
    ChooseDirectory(this, wxTRANSLATE("Choose Sims 4 documents directory."), &IsValidDocumentsDirectory,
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
    return wizard::Ask(this, m_messages.confirmRun) && GameClosed();
}

// A game running from the chosen directory holds the files the run replaces
// or removes, and a Wine running in the game's prefix would write its
// registry back over the run's change: the user closes them and retries, or
// cancels and stays on the directories page. A check that fails counts as
// nothing running.
template <typename Layout> bool ModWizard<Layout>::GameClosed()
{
    const fs::path gameDirectory = PathFromField(this->m_installDirText);
    while (CallEngine([&] { return IsGameRunning(gameDirectory); }, false))
        if (!wizard::AskRetry(this, GameRunning))
            return false;
    while (CallEngine(&IsWineRunning, false))
        if (!wizard::AskRetry(this, WineRunning))
            return false;
    return true;
}

// The two wizards built on this flow.
template class ModWizard<UI_InstallWizard>;
template class ModWizard<UI_UninstallWizard>;
