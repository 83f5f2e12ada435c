/*
 * Builds the install wizard's pages on top of the layout both wizards share. The constructor makes
 * one page after another; a builder gets a page and its column from the base class, fills the
 * column from top to bottom and hands both back to be finished. The texts are kept as untranslated
 * constants and looked up while the controls are created, so the language has to be set before the
 * wizard is constructed.
 */
#include "UI_InstallWizard.h"

#include <wx/intl.h>

#include "Accessibility.h"
#include "PageLayout.h"

using wizard::BoldFont;

namespace
{
// wxTRANSLATE only marks a string for extraction into the catalogue and leaves it in English;
// wxGetTranslation needs the same string as its key.
const char* const WelcomeTitle = wxTRANSLATE("Welcome to the KLEM Installation Wizard");
const char* const WelcomeText = wxTRANSLATE(
    "This tool will guide you through the installation of the KLEM mod for the Sims 4.");
const char* const WarningText = wxTRANSLATE("Please remember that KLEM is experimental software that could "
                                            "potentially cause damage to your computer. Use at your own risk.");
// Shown as it is: its "100%" is no format.
const char* const DisclaimerText = wxTRANSLATE(
    // xgettext:no-c-format
    "Also, remember, KLEM is not a \"mod\" in the traditional sense. KLEM is more like a hack that tricks the Sims 4 "
    "into doing things nobody at Maxis ever intended. It could crash your game, cause damage to your save files, or "
    "worse.\n\nThat being said, DAWQ, the creator of KLEM plays with bleeding edge KLEM 100% of the time and has "
    "never experienced any serious problems.");
const char* const LicenceTitle = wxTRANSLATE("KLEM is Copyright (c) 2019 DAWQ");
const char* const LicenceText = wxTRANSLATE(
    "The software is provided \"as is\", without warranty of any kind, express or implied, including but not "
    "limited to the warranties of merchantability, fitness for a particular purpose and noninfringement. In no "
    "event shall the authors or copyright holders be liable for any claim, damages or other liability, whether in "
    "an action of contract, tort or otherwise, arising from, out of or in connection with the software or the use "
    "or other dealings in the software.");
const char* const LicenceNote = wxTRANSLATE("Don't worry, this is just a formality. I just don't want people suing "
                                            "me if my software accidently does something bad to their computer.");
const char* const DirectoriesText = wxTRANSLATE(
    "To install KLEM, your Sims 4 installation directory and your Sims 4 documents directory are needed.\n\nThe "
    "installer has attempted to automatically detect these locations. Unless you know better, it's suggested you "
    "leave these unchanged.");
const char* const ModifyConfigText =
    wxTRANSLATE("Your Sims 4 configuration file might need to be modified for KLEM compatibility. Unless you know "
                "better it is recommended that you leave this checked.");

// A floor, not a fixed size: ScrollingPage::ContentSize takes the larger value in each direction,
// so a column that needs 800 by 300 gives 800 by 505.
const wxSize WelcomePageMinSize(760, 505);

// Labels and title span the page; the fields keep to the top.
const UI_ModWizard::SharedPageStyle PageStyle{wxALL | wxEXPAND, wxALL | wxALIGN_CENTER_VERTICAL, 0, true};
} // namespace

UI_InstallWizard::UI_InstallWizard(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap& bitmap,
                                   const wxPoint& pos, long style)
    : UI_ModWizard(parent, id, title, bitmap, pos, style)
{
    // Each page joins the end of m_pages as it is made, so the order of these calls is the order
    // the user walks through, and the run starts from the welcome page.
    BuildWelcomePage();
    BuildLicencePage();
    BuildDirectoriesPage();
    AddLogPage(wxGetTranslation("Installation Log:"), PageStyle);
    // Has to come last: it links the pages gathered so far and binds the two "Choose..." buttons,
    // which exist only once the directories page is built.
    FinishPages();
}

void UI_InstallWizard::BuildWelcomePage()
{
    const NewPage page = AddWelcomePage(wxGetTranslation(WelcomeTitle));
    page.page->SetMinSize(WelcomePageMinSize);
    m_welcomeText = AddText(page, wxGetTranslation(WelcomeText), 0, wxALL | wxEXPAND);
    m_warningText = AddText(page, wxGetTranslation(WarningText), 0, wxALL | wxEXPAND, BoldFont(page.page));
    m_disclaimerText = AddText(page, wxGetTranslation(DisclaimerText), 0, wxALL | wxEXPAND);
    // An empty item with the column's only share of spare height: it takes up what is left, so the
    // texts stay together at the top.
    page.column->Add(0, 0, 1, wxEXPAND, 5);
    // The page keeps its minimum size; the wizard sizes it to the page area.
    FinishPage(page, false);
}

void UI_InstallWizard::BuildLicencePage()
{
    const NewPage page = AddPage();
    m_licenceTitle = AddText(page, wxGetTranslation(LicenceTitle), 0, wxALL | wxEXPAND, BoldFont(page.page));
    // Read back from the control, so the page's name is the translated title, without mnemonic
    // markers.
    accessibility::SetName(page.page, m_licenceTitle->GetLabelText());
    m_licenceText = AddText(page, wxGetTranslation(LicenceText), 0, wxALL | wxEXPAND);
    page.column->Add(0, 0, 1, wxEXPAND, 5);
    // Without wxEXPAND the note keeps its own width instead of the column's.
    m_licenceNote = AddText(page, wxGetTranslation(LicenceNote), 0, wxALL, wizard::PlainFont(page.page, 8));
    FinishPage(page);
}

void UI_InstallWizard::BuildDirectoriesPage()
{
    const NewPage page = AddDirectoriesPage(wxGetTranslation(DirectoriesText), PageStyle);

    m_modifyConfigCheck = new wxCheckBox(page.page, wxID_ANY, wxGetTranslation("Modify Sims 4 Configuration?"),
                                         wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    // Ticked from the start, in line with the text below, which advises leaving it so.
    m_modifyConfigCheck->SetValue(true);
    m_modifyConfigCheck->SetFont(BoldFont(page.page));
    page.column->Add(m_modifyConfigCheck, 0, wxALL | wxEXPAND, 5);

    // In the page's font, as the texts above.
    m_modifyConfigText = AddText(page, wxGetTranslation(ModifyConfigText), 0, wxALL | wxEXPAND);
    accessibility::LinkDescription(m_modifyConfigText, m_modifyConfigCheck);
    // The directory rows take no spare height (rowProportion is 0), so all of it ends up here,
    // below the check box and its text.
    page.column->Add(0, 0, 1, wxEXPAND, 5);

    FinishPage(page);
}
