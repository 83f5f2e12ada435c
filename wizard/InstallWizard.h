#pragma once

#include <cstdint>

#include "UI_InstallWizard.h"

// The install wizard: detects the game's directories on the directories page,
// lets the user correct them, and runs the installation into the log page.
class InstallWizard : public UI_InstallWizard
{
public:
    explicit InstallWizard(unsigned int simulate);
    ~InstallWizard() override = default;

    // 1 when the run only simulates, else 0.
    unsigned int Simulate() const { return m_simulate; }

protected:
    void OnPageChanging(wxWizardEvent& event) override;
    void OnPageShown(wxWizardEvent& event) override;
    void OnChooseInstallDir(wxCommandEvent& event) override;
    void OnChooseDocumentsDir(wxCommandEvent& event) override;

    bool ConfirmDirectories();
    void PrepareDirectoriesPage();
    void RunInstall();

    wxWizardPageSimple* m_directoriesPage;
    wxWizardPageSimple* m_logPage;
    std::uint32_t m_simulate;
};
