#include "ModWizard.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dirdlg.h>
#include <wx/intl.h>

#include "Accessibility.h"
#include "LogWidget.h"
#include "PageLayout.h"
#include "UI_InstallWizard.h"
#include "UI_UninstallWizard.h"
#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "game/PayloadCheck.h"

namespace
{
namespace fs = std::filesystem;

const wxSize MinimumPageSize(760, 205);
const char* const SimulationCompleted = wxTRANSLATE("Simulation complete. Nothing was changed.");
const int TextBorder = 5;

// Directory fields hold a path exactly as it was chosen or detected.
fs::path PathFromField(const wxTextCtrl* field)
{
    return engine::PathFromUtf8(field->GetValue().utf8_string());
}

void SetField(wxTextCtrl* field, const fs::path& path)
{
    field->SetValue(wxString::FromUTF8(engine::PathToUtf8(path)));
}
} // namespace

template <typename Layout>
ModWizard<Layout>::ModWizard(const engine::platform::Platform& start, engine::Procedure procedure, unsigned int simulate,
                             const DirectoryMessages& messages, const RunMessages& runMessages, const wxString& title,
                             long style)
    : Layout(nullptr, wxID_ANY, title, wxNullBitmap, wxDefaultPosition, style), m_procedure(procedure),
      m_simulate(simulate != 0), m_messages(messages), m_runMessages(runMessages), m_questions(this, m_messages),
      m_winePrefix(start), m_run(*this, *this->m_logWidget)
{
    FitPageArea();
    this->Bind(wxEVT_WIZARD_CANCEL, &ModWizard::OnCancel, this);
}

// Texts wrapped to the narrowest page (narrower still on a screen too narrow
// for it) leave the page width to the rest; the page area takes the
// directories page's size, at least the minimum, and what every page needs
// for its contents in the language shown (the wizard gives every page the
// area's size), as far as the screen allows: a page whose contents need more
// scrolls.
template <typename Layout> void ModWizard<Layout>::FitPageArea()
{
    const std::vector<ScrollingPage*>& pages = this->m_pages;
    const wxSize largest = this->LargestPageArea();
    wizard::WrapPageTexts(pages, std::min(MinimumPageSize.x, largest.x) - 2 * TextBorder);
    wxSize pageSize = this->m_directoriesPage->ContentSize();
    pageSize.IncTo(MinimumPageSize);
    for (const ScrollingPage* const page : pages)
        pageSize.IncTo(page->ContentSize());
    pageSize.DecTo(largest);
    this->SetPageSize(pageSize);
    for (ScrollingPage* const page : pages)
        page->ScrollWithin(pageSize);
    this->Layout();
}

// Back and Next (Finish on the log page) wait for the run's end; Cancel
// stays, to stop it.
template <typename Layout> void ModWizard<Layout>::RunInLogPage(BackgroundRun::Procedure procedure)
{
    EnableNavigation(false);
    this->m_logPage->GetSizer()->Hide(this->m_outcomeRow);
    this->m_progress->SetValue(0);
    this->m_progress->Show();
    this->m_logPage->Layout();
    m_run.Start(
        std::move(procedure), [this](double doneFraction) { ShowProgress(doneFraction); },
        [this](const BackgroundRun::Outcome& outcome) { ShowOutcome(outcome); });
}

template <typename Layout> void ModWizard<Layout>::EnableNavigation(bool enable)
{
    for (const int id : {wxID_BACKWARD, wxID_FORWARD})
        if (wxWindow* const button = this->FindWindow(id))
            button->Enable(enable);
}

template <typename Layout> void ModWizard<Layout>::ShowProgress(double doneFraction)
{
    this->m_progress->SetValue(static_cast<int>(doneFraction * Layout::ProgressRange));
}

// The outcome in words at the top of the page, where the player looks first,
// and the focus on Finish, described by them, so that a screen reader says
// how the run ended.
template <typename Layout> void ModWizard<Layout>::ShowOutcome(const BackgroundRun::Outcome& outcome)
{
    const char* text = m_runMessages.failed;
    wxArtID icon = wxART_ERROR;
    if (outcome.stopped)
    {
        text = m_runMessages.stopped;
        icon = wxART_WARNING;
    }
    else if (outcome.completed)
    {
        text = outcome.loggedError ? m_runMessages.completedWithErrors : m_runMessages.completed;
        if (m_simulate && !outcome.loggedError)
            text = SimulationCompleted; // a simulation installs and removes nothing
        icon = outcome.loggedError ? wxART_WARNING : wxART_INFORMATION;
    }
    const wxString words = wxGetTranslation(text);
    this->m_outcomeText->SetLabel(words);
    this->m_outcomeText->Wrap(this->m_logPage->GetClientSize().x - 2 * this->m_outcomeIcon->GetSize().x);
    this->m_outcomeIcon->SetBitmap(wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX));
    this->m_progress->Hide();
    this->m_logPage->GetSizer()->Show(this->m_outcomeRow);
    this->m_logPage->Layout();
    EnableNavigation(true);
    // The log's text too, as its window offers none to a screen reader.
    accessibility::SetDescription(this->m_logWidget->TextWindow(), words + "\n" + this->m_logWidget->ToText());
    if (wxWindow* const finish = this->FindWindow(wxID_FORWARD))
    {
        accessibility::SetDescription(finish, words);
        finish->SetFocus();
    }
}

// While the run is under way, Cancel (or closing the window, or Escape) asks
// first, and stops the run at its next safe point; the wizard stays open to
// show how it ended.
template <typename Layout> void ModWizard<Layout>::OnCancel(wxWizardEvent& event)
{
    if (!m_run.Running())
    {
        event.Skip();
        return;
    }
    event.Veto();
    if (wizard::Ask(this, m_runMessages.stopQuestion))
        m_run.RequestStop();
}

template <typename Layout> fs::path ModWizard<Layout>::GameDirectory() const
{
    return PathFromField(this->m_installDirText);
}

template <typename Layout> fs::path ModWizard<Layout>::DocumentsDirectory() const
{
    return PathFromField(this->m_documentsDirText);
}

template <typename Layout> engine::RunRequest ModWizard<Layout>::Request(engine::InstallFlags flags) const
{
    return {GameDirectory(), DocumentsDirectory(), engine::PayloadDirectory(), flags};
}

template <typename Layout> void ModWizard<Layout>::OnPageShown(wxWizardEvent& event)
{
    if (event.GetPage() == this->m_directoriesPage)
        PrepareDirectoriesPage();
}

// An installation started away from the mod's files, or a user who will not
// go on without Direct3D 11, ends the program: the wizard
// ends its run at once, before any other step, and the application ends the
// process.
template <typename Layout> void ModWizard<Layout>::PrepareDirectoriesPage()
{
    m_winePrefix.FollowGame(std::nullopt);
    if (!CheckSystem())
        return;
    if (const auto game = engine::DetectDirectory(RunPlatform(), engine::ModDirectory::Game, m_questions))
        SetField(this->m_installDirText, *game);
    if (const auto documents = engine::DetectDirectory(RunPlatform(), engine::ModDirectory::Documents, m_questions))
    {
        SetField(this->m_documentsDirText, *documents);
        m_documentsPicked = false;
    }
}

// False when an installation was started away from the mod's files, or the
// user will not go on without Direct3D 11: the wizard has then ended its run.
template <typename Layout> bool ModWizard<Layout>::CheckSystem()
{
    if (engine::PayloadPresent(RunPlatform(), m_procedure, engine::PayloadDirectory(), m_questions) &&
        engine::SystemReady(RunPlatform(), m_procedure, m_questions))
        return true;
    m_stoppedTheProgram = true;
    // As the wizard's own Cancel ends it, run modally or not.
    this->SetReturnCode(wxID_CANCEL);
    this->EndDialog(wxID_CANCEL);
    return false;
}

// After the game moved to another Wine prefix: the documents directory
// detected in the one before is no answer, so the field is emptied when
// detection finds none.
template <typename Layout> void ModWizard<Layout>::DetectDocumentsDirectory()
{
    const auto documents = engine::DetectDirectory(RunPlatform(), engine::ModDirectory::Documents, m_questions);
    SetField(this->m_documentsDirText, documents.value_or(fs::path()));
}

template <typename Layout> void ModWizard<Layout>::OnChooseInstallDir(wxCommandEvent&)
{
    ChooseDirectory(engine::ModDirectory::Game);
}

template <typename Layout> void ModWizard<Layout>::OnChooseDocumentsDir(wxCommandEvent&)
{
    ChooseDirectory(engine::ModDirectory::Documents);
}

// A pick that does not look right is taken only when the user says so.
template <typename Layout> void ModWizard<Layout>::ChooseDirectory(engine::ModDirectory directory)
{
    const bool game = directory == engine::ModDirectory::Game;
    const char* const title =
        game ? wxTRANSLATE("Choose Sims 4 installation directory.") : wxTRANSLATE("Choose Sims 4 documents directory.");
    wxDirDialog dialog(this, wxGetTranslation(title), wxEmptyString, wxDD_DEFAULT_STYLE, wxDefaultPosition,
                       wxDefaultSize);
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    const auto chosen = engine::PathFromUtf8(dialog.GetPath().utf8_string());
    if (!engine::AcceptDirectory(RunPlatform(), directory, chosen, m_questions))
        return;
    SetField(game ? this->m_installDirText : this->m_documentsDirText, chosen);
    if (!game)
    {
        m_documentsPicked = true;
        return;
    }
    // A game in another Wine prefix: the system is checked there, and the
    // documents directory detected there unless the user picked one.
    if (m_winePrefix.FollowGame(chosen) && CheckSystem() && !m_documentsPicked)
        DetectDocumentsDirectory();
}

template <typename Layout> void ModWizard<Layout>::OnPageChanging(wxWizardEvent& event)
{
    if (event.GetPage() == this->m_directoriesPage && event.GetDirection() && !ConfirmDirectories())
        event.Veto();
}

// Cancelling a question keeps the wizard on the directories page.
template <typename Layout> bool ModWizard<Layout>::ConfirmDirectories()
{
    if (this->m_installDirText->IsEmpty() || this->m_documentsDirText->IsEmpty())
    {
        wizard::Notify(m_messages.directoriesMissing, wxICON_ERROR);
        return false;
    }
    m_winePrefix.FollowGame(GameDirectory());
    return engine::OneWinePrefix(RunPlatform(), GameDirectory(), DocumentsDirectory(), m_questions) &&
           wizard::Ask(this, m_messages.confirmRun) && engine::NothingRunning(RunPlatform(), GameDirectory(), m_questions);
}

template <typename Layout> void ModWizard<Layout>::LogWinePrefixNotes(engine::InstallLogger* log) const
{
    for (const std::string& note : m_winePrefix.Notes())
        log->LogInfo(note);
}

// The two wizards built on this flow.
template class ModWizard<UI_InstallWizard>;
template class ModWizard<UI_UninstallWizard>;
