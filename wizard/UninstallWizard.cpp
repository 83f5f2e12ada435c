#include "UninstallWizard.h"

#include <wx/intl.h>

#include "LogWidget.h"
#include "Procedures.h"

namespace
{
const wizard::Message GameDirectoryNotFound{
    "Can't Find Install Directory",
    "Unable to Determine Sins 4 Directory.\n\nThe uninstaller was unable to determine your Sims 4 installation "
    "directory. Please choose your installation directory before continuing."};
const wizard::Message DocumentsDirectoryNotFound{
    "No Docs Dir?",
    "Unable to Determine Sims 4 Documents Directory.\n\nThe uninstaller was unable to find your Sims 4 documents "
    "directory. This is usually at \"[USER_NAME]\\Electronic Arts\\The Sims 4\\\", but that location doesen't "
    "appear to exist. Please choose your Sims 4 documents directory before continuing."};
const wizard::Message GameDirectoryInvalid{
    "Sims 4 Install Directory?",
    "Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 installation "
    "directory.\n\nChoosing the wrong directory will NOT uninstall KLEM and it will continue to effect "
    "gameplay.\n\nContinue anyway?"};
const wizard::Message DocumentsDirectoryInvalid{
    "What's up with the docs, doc?",
    "Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 documents "
    "directory.\n\nContinue anyway?"};
const wizard::Message DirectoriesMissing{
    "Form Incomplete",
    "Please choose your Sims 4 installation directory and Sims 4 documents directories before continuing."};
const wizard::Message ConfirmUninstallation{
    "Ready to Uninstall?", "Ready to uninstall. Click \"yes\" to proceed with the specified directories."};
const DirectoryMessages Directories{GameDirectoryNotFound,    DocumentsDirectoryNotFound, GameDirectoryInvalid,
                                    DocumentsDirectoryInvalid, DirectoriesMissing,         ConfirmUninstallation};
} // namespace

UninstallWizard::UninstallWizard(unsigned int simulate)
    : ModWizard(simulate, Directories, wxGetTranslation("Uninstall Wizard"), wxDEFAULT_DIALOG_STYLE)
{
}

void UninstallWizard::Run(const std::filesystem::path& gameDirectory,
                          const std::filesystem::path& documentsDirectory, InstallFlags flags)
{
    UninstallMod(gameDirectory, documentsDirectory, flags, m_logWidget);
}
