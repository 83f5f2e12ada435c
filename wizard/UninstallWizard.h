#pragma once

#include "ModWizard.h"
#include "UI_UninstallWizard.h"

// The uninstall wizard: removes the mod into the log page.
class UninstallWizard : public ModWizard<UI_UninstallWizard>
{
public:
    // start: the platform the run begins with (see ModWizard).
    UninstallWizard(const engine::platform::Platform& start, unsigned int simulate);

protected:
    void OnPageShown(wxWizardEvent& event) override;

private:
    void RunUninstall();
};
