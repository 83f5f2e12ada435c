/*
 * Supplies the uninstall wizard's wording and starts the removal. The message tables are handed to
 * ModWizard, which the constructor also tells that the procedure is an uninstallation. When the
 * log page is shown, OnPageShown calls RunUninstall, which passes ModWizard a callable that ends
 * in engine::UninstallMod.
 */
#include "UninstallWizard.h"

#include <wx/intl.h>

#include "LogWidget.h"
#include "procedures/Procedures.h"

namespace
{
// wxTRANSLATE only marks a literal for the translation catalogue and leaves the English text in
// place. The lookup happens when the message is shown, so these constants can be built before a
// language is chosen.
const wizard::Message GameDirectoryNotFound{
    wxTRANSLATE("Can't Find Install Directory"),
    wxTRANSLATE("Unable to Determine Sins 4 Directory.\n\nThe uninstaller was unable to determine your Sims 4 "
                "installation directory. Please choose your installation directory before continuing.")};
const wizard::Message DocumentsDirectoryNotFound{
    wxTRANSLATE("No Docs Dir?"),
    wxTRANSLATE("Unable to Determine Sims 4 Documents Directory.\n\nThe uninstaller was unable to find your Sims 4 "
                "documents directory. This is usually at \"[USER_NAME]\\Electronic Arts\\The Sims 4\\\", but that "
                "location doesen't appear to exist. Please choose your Sims 4 documents directory before continuing.")};
const wizard::Message GameDirectoryInvalid{
    wxTRANSLATE("Sims 4 Install Directory?"),
    wxTRANSLATE("Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 installation "
                "directory.\n\nChoosing the wrong directory will NOT uninstall KLEM and it will continue to effect "
                "gameplay.\n\nContinue anyway?")};
const wizard::Message DocumentsDirectoryInvalid{
    wxTRANSLATE("What's up with the docs, doc?"),
    wxTRANSLATE("Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 documents "
                "directory.\n\nContinue anyway?")};
const wizard::Message DirectoriesMissing{
    wxTRANSLATE("Form Incomplete"),
    wxTRANSLATE("Please choose your Sims 4 installation directory and Sims 4 documents directories before "
                "continuing.")};
const wizard::Message ConfirmUninstallation{
    wxTRANSLATE("Ready to Uninstall?"),
    wxTRANSLATE("Ready to uninstall. Click \"yes\" to proceed with the specified directories.")};
// Filled by position, in the field order of DirectoryMessages. All six entries have the same type,
// so two swapped ones would still compile and show the wrong text.
const DirectoryMessages Directories{GameDirectoryNotFound,    DocumentsDirectoryNotFound, GameDirectoryInvalid,
                                    DocumentsDirectoryInvalid, DirectoriesMissing,         ConfirmUninstallation};
// Also positional: first the caption and text of the stop question, then the closing sentences for
// a clean end, an end with errors, a failure and a stop.
const RunMessages Run{
    {wxTRANSLATE("Stop the Uninstallation?"),
     wxTRANSLATE("Stop the uninstallation? What it has removed stays removed; uninstalling again removes the rest.")},
    wxTRANSLATE("Uninstallation complete. KLEM is removed."),
    wxTRANSLATE("Uninstallation complete, but with the errors below."),
    wxTRANSLATE("Uninstallation failed. The log below says why."),
    wxTRANSLATE("Uninstallation stopped. Uninstall again to remove the rest."),
};
} // namespace

// Unlike the tables, the title is translated right here, so the language must be set before the
// wizard is constructed.
UninstallWizard::UninstallWizard(const engine::platform::Platform& start, unsigned int simulate)
    : ModWizard(start, engine::Procedure::Uninstall, simulate, Directories, Run, wxGetTranslation("Uninstall Wizard"),
                wxDEFAULT_DIALOG_STYLE)
{
}

void UninstallWizard::OnPageShown(wxWizardEvent& event)
{
    // Showing the log page is what triggers the run; the base handler is called for the other
    // pages only.
    if (event.GetPage() == m_logPage)
        RunUninstall();
    else
        ModWizard::OnPageShown(event);
}

// Showing the log page again (Back, then Next) uninstalls again into the same log.
void UninstallWizard::RunUninstall()
{
    LogWinePrefixNotes(m_logWidget);
    // The platform's address and the request are taken while the lambda is built, so the engine
    // call works with the values of that moment. The request is held by value, the platform only
    // by pointer, so the platform has to outlive the run.
    RunInLogPage([system = &RunPlatform(), request = Request(SimulateFlag())](engine::InstallLogger& log, engine::RunControl& control) {
        return engine::UninstallMod(*system, request, log, control);
    });
}
