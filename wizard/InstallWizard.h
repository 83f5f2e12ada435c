#pragma once

#include "ModWizard.h"
#include "UI_InstallWizard.h"

// The install wizard: asks about Direct3D 11 before the directories are
// detected, and installs the mod into the log page, editing the game's
// configuration when the box says so.
class InstallWizard : public ModWizard<UI_InstallWizard>
{
public:
    // start: the platform the run begins with (see ModWizard).
    InstallWizard(const engine::platform::Platform& start, unsigned int simulate);

protected:
    void OnPageShown(wxWizardEvent& event) override;

private:
    void RunInstall();
};
