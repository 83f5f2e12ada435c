#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/cmdline.h>

#include "InstallWizard.h"
#include "UninstallWizard.h"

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
    std::unique_ptr<InstallWizard> m_installWizard;
    std::unique_ptr<UninstallWizard> m_uninstallWizard;

private:
    // Runs the wizard that mode (a dialog result, as from AskWizardMode) chooses, if any.
    void RunChosenWizard(int mode, unsigned int simulate);
};

// False, after the usage text, when the command line holds an option of a run
// without a window: the wizard has no use for it, and the run without a window
// never reaches the toolkit.
bool OnlyWizardOptions(wxCmdLineParser& parser);

// Shows the windows in the language --lang names, if given. False, after the
// usage text, when the program has no such language.
bool ChooseLanguage(wxCmdLineParser& parser);

// The outcome of the mode choice as a dialog result: wxID_YES installs,
// wxID_NO uninstalls, wxID_CANCEL runs no wizard.
int ModeFromCommandLine(const wxCmdLineParser& parser);

// Asks the user whether to install or uninstall.
int AskWizardMode();
