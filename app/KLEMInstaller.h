#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/cmdline.h>

#include "InstallWizard.h"
#include "UninstallWizard.h"

// The outcome of the mode choice, valued as the mode dialog's results.
enum WizardMode : int
{
    InstallMode = wxID_YES,
    UninstallMode = wxID_NO,
    NoMode = wxID_CANCEL,
};

// The application object. Everything happens inside OnInit: the command line
// is parsed, the mode is settled, one wizard is run modally, and the process
// ends through Exit() without entering a main event loop.
class KLEMInstaller : public wxApp
{
public:
    KLEMInstaller();
    ~KLEMInstaller() override;

    bool OnInit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

protected:
    // The platform the wizard's run starts from: the system's own, made the
    // first time it is asked for. A test's application answers with its own.
    virtual const engine::platform::Platform& StartPlatform();

    std::unique_ptr<InstallWizard> m_installWizard;
    std::unique_ptr<UninstallWizard> m_uninstallWizard;

private:
    // Runs the wizard that mode chooses, if any.
    void RunChosenWizard(WizardMode mode, unsigned int simulate);

    std::unique_ptr<engine::platform::Platform> m_nativePlatform;
};

// False, after the usage text, when the command line holds an option of a run
// without a window: the wizard has no use for it, and the run without a window
// never reaches the toolkit.
bool OnlyWizardOptions(wxCmdLineParser& parser);

// Shows the windows in the language --lang names, if given. False, after the
// usage text, when the program has no such language.
bool ChooseLanguage(wxCmdLineParser& parser);

// The mode --mode gives; NoMode when it gives none it knows.
WizardMode ModeFromCommandLine(const wxCmdLineParser& parser);

// Asks the user whether to install or uninstall; NoMode when cancelled.
WizardMode AskWizardMode();
