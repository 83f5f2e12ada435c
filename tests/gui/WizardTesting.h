#pragma once

#include <functional>
#include <string>

#include "GuiTesting.h"
#include "InstallWizard.h"
#include "KLEMInstaller.h"
#include "LogWidget.h"
#include "UninstallWizard.h"

// The wizards with their controls opened to the tests.
class TestInstallWizard : public InstallWizard
{
public:
    using InstallWizard::InstallWizard;
    using InstallWizard::m_directoriesPage;
    using InstallWizard::m_logPage;
    using UI_InstallWizard::m_documentsDirButton;
    using UI_InstallWizard::m_documentsDirText;
    using UI_InstallWizard::m_installDirButton;
    using UI_InstallWizard::m_installDirText;
    using UI_InstallWizard::m_logWidget;
    using UI_InstallWizard::m_modifyConfigCheck;
    using UI_InstallWizard::m_outcomeText;
    using UI_InstallWizard::m_progress;
    using UI_InstallWizard::m_welcomeTitle;
};

class TestUninstallWizard : public UninstallWizard
{
public:
    using UninstallWizard::UninstallWizard;
    using UninstallWizard::m_directoriesPage;
    using UninstallWizard::m_logPage;
    using UI_UninstallWizard::m_documentsDirButton;
    using UI_UninstallWizard::m_documentsDirText;
    using UI_UninstallWizard::m_installDirButton;
    using UI_UninstallWizard::m_installDirText;
    using UI_UninstallWizard::m_logWidget;
};

// The application object of the wizard tests. Exit() is where the program
// ends its process; here it is counted instead. Its wizards start from
// startPlatform (a sandbox's) where a test sets it.
class TestInstaller : public KLEMInstaller
{
public:
    void Exit() override { ++exitCalls; }
    const engine::platform::Platform& StartPlatform() override
    {
        return startPlatform != nullptr ? *startPlatform : KLEMInstaller::StartPlatform();
    }

    using KLEMInstaller::m_installWizard;
    using KLEMInstaller::m_uninstallWizard;
    int exitCalls = 0;
    const engine::platform::Platform* startPlatform = nullptr;
};

TestInstaller& TheInstaller();

// Presses the wizard's Next (or Finish) and Back buttons.
void PressNext(wxWizard* wizard);
void PressBack(wxWizard* wizard);
// Handles events until a procedure the wizard runs has ended (each press
// above waits so).
void WaitForTheRun(wxWizard* wizard);
// Presses Next, or Cancel, and returns at once, a run started or not.
void PressNextWithoutWaiting(wxWizard* wizard);
void PressCancel(wxWizard* wizard);

// Answers one modal run of a wizard of type W by calling steps with it; the
// run ends with steps' result.
template <typename W> class ExpectWizard : public wxExpectModalBase<W, ExpectWizard<W>>
{
public:
    explicit ExpectWizard(std::function<int(W*)> steps) : m_steps(std::move(steps)) {}

protected:
    int OnInvoked(W* wizard) const override { return m_steps(wizard); }

private:
    std::function<int(W*)> m_steps;
};

std::string FieldText(const wxTextCtrl* field);
