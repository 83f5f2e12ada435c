#pragma once

#include <filesystem>

#include <wx/wizard.h>

#include "Procedures.h"
#include "WizardMessages.h"

// What a wizard says about the directories it works on.
struct DirectoryMessages
{
    wizard::Message gameNotFound;      // detection found no game directory
    wizard::Message documentsNotFound; // detection found no documents directory
    wizard::Message gameInvalid;       // a picked game directory does not look like one: take it anyway?
    wizard::Message documentsInvalid;  // the same for the documents directory
    wizard::Message directoriesMissing; // Next with a field left empty
    wizard::Message confirmRun;        // the last question before the run
};

// The flow both wizards share, over either wizard's layout: the directories
// page detects the game's directories each time it is shown and lets the user
// pick others; Next from it asks before going on; showing the log page runs
// the wizard's procedure into the log panel.
template <typename Layout> class ModWizard : public Layout
{
public:
    // 1 when the run only simulates, else 0.
    unsigned int Simulate() const { return m_simulate ? 1 : 0; }

protected:
    // simulate: as Simulate() tells it.
    ModWizard(unsigned int simulate, const DirectoryMessages& messages, const wxString& title, long style);

    // Runs before detection each time the directories page is shown; false
    // when the wizard is not to go on (the process is ending).
    virtual bool CheckSystem() { return true; }
    // The wizard's procedure, with the directories as the fields hold them.
    virtual void Run(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                     InstallFlags flags) = 0;

    void OnPageChanging(wxWizardEvent& event) override;
    void OnPageShown(wxWizardEvent& event) override;
    void OnChooseInstallDir(wxCommandEvent& event) override;
    void OnChooseDocumentsDir(wxCommandEvent& event) override;

private:
    void DetectDirectories();
    bool ConfirmDirectories();
    bool GameClosed();

    const bool m_simulate;
    const DirectoryMessages m_messages;
};
