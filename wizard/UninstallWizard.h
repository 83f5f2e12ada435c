#pragma once

#include "ModWizard.h"
#include "UI_UninstallWizard.h"

// The uninstall wizard: removes the mod into the log page.
class UninstallWizard : public ModWizard<UI_UninstallWizard>
{
public:
    explicit UninstallWizard(unsigned int simulate);

protected:
    void Run(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
             InstallFlags flags) override;
};
