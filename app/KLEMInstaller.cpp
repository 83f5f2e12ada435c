#include "KLEMInstaller.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>

#include "CommandLineOptions.h"
#include "EmbeddedCatalogues.h"
#include "InterfaceLanguage.h"
#include "Translations.h"
#include "WizardMessages.h"
#include "platform/Platform.h"

namespace
{
const char* const ModeCaption = wxTRANSLATE("What's Up?");
const char* const ModeMessage =
    wxTRANSLATE("Welcome to the KLEM installation tool!\n\nThis tool can help you install KLEM or uninstall if you "
                "have previously installed KLEM and would like to remove it.\n\nWhat are we doing today?");
const char* const LanguageOption = "lang";

// The codes --lang takes, for the usage text.
wxString LanguageList()
{
    wxString list;
    for (const std::string& language : ShownLanguages())
        list += (list.empty() ? "" : ", ") + wxString::FromUTF8(language);
    return list;
}
} // namespace

KLEMInstaller::KLEMInstaller() = default;

// Only reached when the process did not end through Exit().
KLEMInstaller::~KLEMInstaller() = default;

// The windows, and the toolkit's words about the command line, read the
// user's interface language from the start; --lang may choose another.
bool KLEMInstaller::OnInit()
{
    UseLanguage(UserInterfaceLanguage(ShownLanguages()));
    return wxApp::OnInit();
}

// Every option is declared, those of a run without a window too, so that the
// usage text lists them all.
void KLEMInstaller::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    for (const CommandLineOption& option : CommandLineOptions)
    {
        wxString description = option.description;
        if (option.longName == std::string(LanguageOption))
            description += " Languages: " + LanguageList() + ".";
        if (option.valueName)
            parser.AddOption(option.shortName, option.longName, description, wxCMD_LINE_VAL_STRING, 0);
        else
            parser.AddSwitch(option.shortName, option.longName, description, 0);
    }
}

bool KLEMInstaller::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (!wxApp::OnCmdLineParsed(parser))
        return false;
    if (!OnlyWizardOptions(parser))
        return false;
    if (!ChooseLanguage(parser))
        return false;

    WizardMode mode = ModeFromCommandLine(parser);
    const unsigned int simulate = parser.Found("simulate") ? 1 : 0;
    if (mode == NoMode)
        mode = AskWizardMode();
    RunChosenWizard(mode, simulate);

    // However the wizard ended (finished, cancelled, or stopped by a user who
    // would not install without Direct3D 11), the process ends here: with no
    // main loop running, Exit() ends it with status -1.
    Exit();
    return false;
}

const engine::platform::Platform& KLEMInstaller::StartPlatform()
{
    if (!m_nativePlatform)
        m_nativePlatform = engine::platform::CreateNativePlatform();
    return *m_nativePlatform;
}

void KLEMInstaller::RunChosenWizard(WizardMode mode, unsigned int simulate)
{
    if (mode == InstallMode)
    {
        m_installWizard = std::make_unique<InstallWizard>(StartPlatform(), simulate);
        m_installWizard->RunFromFirstPage();
        m_installWizard.reset();
    }
    else if (mode == UninstallMode)
    {
        m_uninstallWizard = std::make_unique<UninstallWizard>(StartPlatform(), simulate);
        m_uninstallWizard->RunFromFirstPage();
        m_uninstallWizard.reset();
    }
}

bool OnlyWizardOptions(wxCmdLineParser& parser)
{
    for (const CommandLineOption& option : CommandLineOptions)
    {
        wxString value;
        const bool found = option.valueName ? parser.Found(option.longName, &value) : parser.Found(option.longName);
        if (option.unattendedOnly && found)
        {
            wxMessageOutput::Get()->Printf("The option --%s works only with --unattended.\n", option.longName);
            parser.Usage();
            return false;
        }
    }
    return true;
}

bool ChooseLanguage(wxCmdLineParser& parser)
{
    wxString code;
    if (!parser.Found(LanguageOption, &code))
        return true;
    const auto language = MatchLanguage(code.utf8_string(), ShownLanguages());
    if (!language)
    {
        wxMessageOutput::Get()->Printf("The installer has no language \"%s\"; --lang takes one of %s.\n", code,
                                       LanguageList());
        parser.Usage();
        return false;
    }
    UseLanguage(*language);
    return true;
}

WizardMode ModeFromCommandLine(const wxCmdLineParser& parser)
{
    wxString value;
    if (!parser.Found("mode", &value))
        return NoMode;
    if (value == "install")
        return InstallMode;
    if (value == "uninstall")
        return UninstallMode;
    return NoMode;
}

WizardMode AskWizardMode()
{
    wxMessageDialog dialog(nullptr, wxGetTranslation(ModeMessage), wxGetTranslation(ModeCaption),
                           wxYES | wxNO | wxCANCEL | wxCENTRE);
    // Each with its key: Alt and the letter (GTK), or the letter (Windows).
    dialog.SetYesNoCancelLabels(wxGetTranslation("&Install"), wxGetTranslation("&Uninstall"),
                                wxGetTranslation("&Cancel"));
    switch (wizard::ShowNamed(dialog))
    {
    case wxID_YES:
        return InstallMode;
    case wxID_NO:
        return UninstallMode;
    default:
        return NoMode;
    }
}
