#pragma once

#include <filesystem>

#include <wx/wizard.h>

#include "PreRunSteps.h"
#include "Procedures.h"
#include "WizardQuestions.h"

// The flow both wizards share, over either wizard's layout: the directories
// page takes the steps before the procedure each time it is shown (the
// system check, then detection) and lets the user pick other directories;
// Next from it asks before going on. Each wizard runs its procedure when its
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
    // simulate: as Simulate() tells it.
    ModWizard(Procedure procedure, unsigned int simulate, const DirectoryMessages& messages, const wxString& title,
              long style);

    void OnPageChanging(wxWizardEvent& event) override;
    void OnPageShown(wxWizardEvent& event) override;
    void OnChooseInstallDir(wxCommandEvent& event) override;
    void OnChooseDocumentsDir(wxCommandEvent& event) override;

    // The directories as the fields hold them, and the simulate bit of the flags.
    std::filesystem::path GameDirectory() const;
    std::filesystem::path DocumentsDirectory() const;
    InstallFlags SimulateFlag() const { return m_simulate ? InstallFlags::Simulate : InstallFlags::None; }

private:
    void PrepareDirectoriesPage();
    bool ConfirmDirectories();
    void ChooseDirectory(ModDirectory directory);

    const Procedure m_procedure;
    const bool m_simulate;
    const DirectoryMessages m_messages;
    WizardQuestions m_questions;
    bool m_stoppedTheProgram = false;
};
