#include "InstallWizard.h"

#include <wx/intl.h>

#include "EndProcess.h"
#include "InstallerVersion.h"
#include "LogWidget.h"
#include "PlatformChecks.h"
#include "Procedures.h"

namespace
{
const wizard::Message Direct3D11Missing{
    wxTRANSLATE("D3D11 Unsupported"),
    wxTRANSLATE("Your system does not support Direct3D 11.\n\nThis version of KLEM requires the Sims 4 to be run in "
                "DirectX 11 mode, which your system does not support. There is a DirectX 9 version of KLEM, but it "
                "has been depreciated and is no longer being updated. Find it on Quorrel or Tinker "
                "Hollow.\n\nContinue with installation anyway?")};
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
const DirectoryMessages Directories{GameDirectoryNotFound,    DocumentsDirectoryNotFound, GameDirectoryInvalid,
                                    DocumentsDirectoryInvalid, DirectoriesMissing,         ConfirmInstallation};
} // namespace

InstallWizard::InstallWizard(unsigned int simulate)
    : ModWizard(simulate, Directories, wxGetTranslation("KLEM Install Wizard"),
                wxDEFAULT_DIALOG_STYLE | wxDIALOG_NO_PARENT)
{
    m_welcomeTitle->SetLabel(wxString::Format(wxGetTranslation("Welcome to the KLEM Installation Wizard v%d.%d"),
                                              static_cast<int>(InstallerVersion::Major),
                                              static_cast<int>(InstallerVersion::Minor)));

    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); });
}

// A check that fails counts as no support, so the user still decides.
bool InstallWizard::CheckSystem()
{
    const bool supported = wizard::CallEngine(&IsDirect3D11Supported, false);
    if (!supported && !wizard::Ask(this, Direct3D11Missing))
    {
        EndProcess();
        return false;
    }
    return true;
}

void InstallWizard::Run(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                        InstallFlags flags)
{
    if (m_modifyConfigCheck->IsChecked())
        flags = flags | InstallFlags::ModifyConfiguration;
    InstallMod(gameDirectory, documentsDirectory, flags, m_logWidget);
}
