#pragma once

#include <filesystem>

#include <wx/wizard.h>

#include "BackgroundRun.h"
#include "WizardQuestions.h"
#include "procedures/PreRunSteps.h"
#include "procedures/Procedures.h"
#include "procedures/WinePrefixOfRun.h"

// What a wizard says about its procedure's run: the question that Cancel asks
// while it is under way, and the outcome line of each way it can end.
struct RunMessages
{
    wizard::Message stopQuestion;
    const char* completed;
    const char* completedWithErrors;
    const char* failed;
    const char* stopped;
};

// The flow both wizards share, over either wizard's layout: the directories
// page takes the steps before the procedure each time it is shown (the Wine
// prefix that holds the game, the system check, then detection) and lets the
// user pick other directories; a game directory in another Wine prefix moves
// the run there. Next from it asks before going on. Each wizard runs its procedure when its
// log page is shown.
template <typename Layout> class ModWizard : public Layout
{
public:
    // 1 when the run only simulates, else 0.
    unsigned int Simulate() const { return m_simulate ? 1 : 0; }

    // Runs the wizard modally from its first page; true when it was finished.
    bool RunFromFirstPage() { return this->RunWizard(this->m_pages[0]); }

    // True when the user chose, inside the wizard, to end the program (no
    // installation without Direct3D 11): the wizard then ended its own run.
    bool StoppedTheProgram() const { return m_stoppedTheProgram; }

protected:
    // start: the platform the run begins with (the system's own, or a
    // test's), which outlives the wizard; the run's Wine prefix is settled
    // from it. simulate: as Simulate() tells it.
    ModWizard(const engine::platform::Platform& start, engine::Procedure procedure, unsigned int simulate,
              const DirectoryMessages& messages, const RunMessages& runMessages, const wxString& title, long style);

    void OnPageChanging(wxWizardEvent& event) override;
    void OnPageShown(wxWizardEvent& event) override;
    void OnChooseInstallDir(wxCommandEvent& event) override;
    void OnChooseDocumentsDir(wxCommandEvent& event) override;

    // The directories as the fields hold them, and the simulate bit of the flags.
    std::filesystem::path GameDirectory() const;
    std::filesystem::path DocumentsDirectory() const;
    engine::InstallFlags SimulateFlag() const { return m_simulate ? engine::InstallFlags::Simulate : engine::InstallFlags::None; }
    // The procedure's request: the directories as the fields hold them, the
    // payload where the installer was started, and flags.
    engine::RunRequest Request(engine::InstallFlags flags) const;
    // The platform of the run's Wine prefix, which the procedure is handed:
    // it stays while the procedure runs, as no directory is picked meanwhile.
    const engine::platform::Platform& RunPlatform() const { return m_winePrefix.RunPlatform(); }

    // Tells log what the run's Wine prefix was chosen over; a procedure's log starts with it.
    void LogWinePrefixNotes(engine::InstallLogger* log) const;

    // Runs procedure into the log page on a thread of its own.
    void RunInLogPage(BackgroundRun::Procedure procedure);
    // True while a procedure runs.
    bool RunUnderWay() const { return m_run.Running(); }

private:
    void FitPageArea();
    void PrepareDirectoriesPage();
    bool ConfirmDirectories();
    void ChooseDirectory(engine::ModDirectory directory);
    bool CheckSystem();
    void DetectDocumentsDirectory();
    void OnCancel(wxWizardEvent& event);
    void EnableNavigation(bool enable);
    void ShowProgress(double doneFraction);
    void ShowOutcome(const BackgroundRun::Outcome& outcome);

    const engine::Procedure m_procedure;
    const bool m_simulate;
    const DirectoryMessages m_messages;
    const RunMessages m_runMessages;
    WizardQuestions m_questions;
    engine::WinePrefixOfRun m_winePrefix;
    bool m_documentsPicked = false; // the documents field holds the user's pick, not detection's
    bool m_stoppedTheProgram = false;
    BackgroundRun m_run; // last: its thread ends before anything it uses goes
};
