#pragma once

#include <cstdint>

#include "UI_UninstallWizard.h"

// The uninstall wizard: detects the game's directories on the directories
// page, lets the user correct them, and runs the removal into the log page.
class UninstallWizard : public UI_UninstallWizard
{
public:
    explicit UninstallWizard(unsigned int simulate);
    ~UninstallWizard() override = default;

    // 1 when the run only simulates, else 0.
    unsigned int Simulate() const { return m_simulate; }

protected:
    void OnPageChanging(wxWizardEvent& event) override;
    void OnPageShown(wxWizardEvent& event) override;
    void OnChooseInstallDir(wxCommandEvent& event) override;
    void OnChooseDocumentsDir(wxCommandEvent& event) override;

    bool ConfirmDirectories();
    void PrepareDirectoriesPage();
    void RunUninstall();

    wxWizardPageSimple* m_directoriesPage;
    wxWizardPageSimple* m_logPage;
    std::uint32_t m_simulate;
};
