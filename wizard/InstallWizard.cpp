/*
 * Supplies the install flow of ModWizard with its texts and with the work to run. The constructor
 * hands the message tables to the base and puts the version on the welcome page. When the log page
 * is shown, RunInstall collects the user's choices on the GUI thread and passes a call of
 * InstallMod to RunInLogPage, which runs it on a worker thread and shows how it ended.
 */
#include "InstallWizard.h"

#include <wx/intl.h>

#include "Accessibility.h"
#include "InstallerVersion.h"
#include "LogWidget.h"
#include "procedures/Procedures.h"

namespace
{
// wxTRANSLATE only marks a text for extraction and leaves it untranslated; the lookup has to come
// later. Each text is thus the key of its translations, and changing one letter here loses them
// until the catalogues follow.
const wizard::Message GameDirectoryNotFound{
    wxTRANSLATE("Can't Find Install Directory"),
    wxTRANSLATE("Unable to Determine Sins 4 Directory.\n\nThe installer was unable to determine your Sims 4 "
                "installation directory. Please choose your installation directory before continuing.")};
const wizard::Message DocumentsDirectoryNotFound{
    wxTRANSLATE("No Docs Dir?"),
    wxTRANSLATE("Unable to Determine Sims 4 Documents Directory.\n\nThe installer was unable to find your Sims 4 "
                "documents directory. This is usually at \"[USER_NAME]\\Electronic Arts\\The Sims 4\\\", but that "
                "location doesen't appear to exist.\n\nPlease choose your Sims 4 documents directory before "
                "continuing.")};
const wizard::Message GameDirectoryInvalid{
    wxTRANSLATE("Sims 4 Install Directory?"),
    wxTRANSLATE("Invalid Sims 4 Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 "
                "installation directory.\n\nKLEM will NOT work if you don't put the files in the correct "
                "location.\n\nContinue anyway?")};
const wizard::Message DocumentsDirectoryInvalid{
    wxTRANSLATE("What's up with the docs, doc?"),
    wxTRANSLATE("Invalid Documents Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 "
                "documents directory.\n\nContinue anyway?")};
const wizard::Message DirectoriesMissing{
    wxTRANSLATE("Form Incomplete"),
    wxTRANSLATE("Missing Directories.\n\nPlease choose your Sims 4 installation directory and Sims 4 documents "
                "directories before continuing.")};
const wizard::Message ConfirmInstallation{
    wxTRANSLATE("Continue Installation?"),
    wxTRANSLATE("Remember, KLEM is Experimental Software!\n\nUse at your own risk. DAWQ or anyone involved in the "
                "development of KLEM is not liable for any damage done to your computer. Backup your save games and "
                "save early and often.\n\n")};
// Matched to the fields by position alone: two messages swapped here would still compile and show
// the wrong text.
const DirectoryMessages Directories{GameDirectoryNotFound,    DocumentsDirectoryNotFound, GameDirectoryInvalid,
                                    DocumentsDirectoryInvalid, DirectoriesMissing,         ConfirmInstallation};
// Matched by position too. ShowOutcome chooses among the last four, and replaces the first of
// those with a text of its own after a simulation without errors.
const RunMessages Run{
    {wxTRANSLATE("Stop the Installation?"),
     wxTRANSLATE("Stop the installation? What it has changed will be put back.")},
    wxTRANSLATE("Installation complete. KLEM is installed."),
    wxTRANSLATE("Installation complete, but with the errors below: the mod may not load until they are fixed."),
    wxTRANSLATE("Installation failed. The log below says why, and what was put back."),
    wxTRANSLATE("Installation stopped. The log below says what was put back."),
};
} // namespace

InstallWizard::InstallWizard(const engine::platform::Platform& start, unsigned int simulate)
    : ModWizard(start, engine::Procedure::Install, simulate, Directories, Run, wxGetTranslation("KLEM Install Wizard"),
                wxDEFAULT_DIALOG_STYLE | wxDIALOG_NO_PARENT)
{
    // Major 1 and Minor 3 give "v1.3".
    m_welcomeTitle->SetLabel(wxString::Format(wxGetTranslation("Welcome to the KLEM Installation Wizard v%d.%d"),
                                              static_cast<int>(InstallerVersion::Major),
                                              static_cast<int>(InstallerVersion::Minor)));
    // Read back after the label is set, so that the accessible name holds the version as well.
    accessibility::SetName(m_pages[0], m_welcomeTitle->GetLabel());

    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); });
}

void InstallWizard::OnPageShown(wxWizardEvent& event)
{
    if (event.GetPage() == m_logPage)
        RunInstall();
    else
        ModWizard::OnPageShown(event);
}

// Showing the log page again (Back, then Next) installs again into the same log.
void InstallWizard::RunInstall()
{
    engine::InstallFlags flags = SimulateFlag();
    // Read anew for each run, so a box changed after going Back counts the next time.
    if (m_modifyConfigCheck->IsChecked())
        flags = flags | engine::InstallFlags::ModifyConfiguration;
    // Written directly, before the worker starts, so the notes stand above the run's own lines.
    LogWinePrefixNotes(m_logWidget);
    // The lambda runs on the worker, which must not touch widgets: Request(flags) reads the
    // directory fields now, and the lambda keeps the result by value. The platform is held by
    // pointer and must last for the whole run; with Back and Next disabled meanwhile, the
    // directories page cannot move to another Wine prefix.
    RunInLogPage([system = &RunPlatform(), request = Request(flags)](engine::InstallLogger& log, engine::RunControl& control) {
        // The result becomes Outcome::completed: false is shown as stopped if a stop was asked
        // for, otherwise as failed.
        return engine::InstallMod(*system, request, log, control);
    });
}
