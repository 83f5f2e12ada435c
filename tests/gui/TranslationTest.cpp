// The windows in the languages the installer ships: the mode question, both
// wizards with their buttons and a message window read the chosen language
// (English where the language is not shipped), and every page holds its
// texts in every language. Runs on Linux and, cross-built, under Wine.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "EmbeddedCatalogues.h"
#include "GuiTestMain.h"
#include "GuiTesting.h"
#include "InstallWizard.h"
#include "InterfaceLanguage.h"
#include "KLEMInstaller.h"
#include "LogWidget.h"
#include "Translations.h"
#include "UninstallWizard.h"
#include "WizardMessages.h"
#include "platform/Platform.h"

using namespace engine;

namespace
{
class InstallWizardControls : public InstallWizard
{
public:
    using InstallWizard::InstallWizard;
    using UI_InstallWizard::m_documentsDirButton;
    using UI_InstallWizard::m_installDirLabel;
    using UI_InstallWizard::m_logTitle;
    using UI_InstallWizard::m_logWidget;
    using UI_InstallWizard::m_modifyConfigCheck;
    using UI_InstallWizard::m_welcomeText;
    using UI_InstallWizard::m_welcomeTitle;
};

class UninstallWizardControls : public UninstallWizard
{
public:
    using UninstallWizard::UninstallWizard;
    using UI_UninstallWizard::m_installDirLabel;
    using UI_UninstallWizard::m_logTitle;
    using UI_UninstallWizard::m_welcomeTitle;
};

// A wizard that was never run modally destroys itself when it is closed; a
// test that only looks at it destroys it when done. Its run would start from
// the system's own platform, as the program's does.
template <typename W> struct Built
{
    const std::unique_ptr<platform::Platform> native = platform::CreateNativePlatform();
    W* const wizard = new W(*native, 0);
    ~Built() { wizard->Destroy(); }
    W* operator->() const { return wizard; }
};

// The language in effect for one test; English again afterwards.
class ShownLanguage
{
public:
    explicit ShownLanguage(const std::string& language) { UseLanguage(language); }
    ~ShownLanguage() { UseLanguage(SourceLanguage); }
    ShownLanguage(const ShownLanguage&) = delete;
    ShownLanguage& operator=(const ShownLanguage&) = delete;
};

// Answers every message window with answer, recording the last one shown.
class RecordMessage : public wxExpectModalBase<wxMessageDialog, RecordMessage>
{
public:
    RecordMessage(std::function<void(wxMessageDialog*)> record, int answer)
        : m_record(std::move(record)), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_record(dialog);
        return m_answer;
    }

private:
    std::function<void(wxMessageDialog*)> m_record;
    int m_answer;
};

std::string Label(const wxWindow* window)
{
    return Utf8(window->GetLabel());
}

std::string ButtonLabel(wxWizard* wizard, wxWindowID id)
{
    const wxWindow* const button = wizard->FindWindow(id);
    return button ? Label(button) : std::string("(no button)");
}

// What a language shows: a few texts of each window, as its catalogue and
// the toolkit's have them. toolkitBack and toolkitNext are the toolkit's
// words, checked where the system has a catalogue of them.
struct LanguageCase
{
    const char* language;
    const char* modeCaption;
    const char* installLabel;
    const char* installTitle;
    const char* welcomeLine; // with the version
    const char* modifyCheck;
    const char* saveLogButton;
    const char* uninstallTitle;
    const char* uninstallWelcome;
    const char* readyCaption;
    const char* yesLabel;
    const char* noLabel;
    const char* toolkitBack;
    const char* toolkitNext;
    const char* wizardCancel;
};

void PrintTo(const LanguageCase& shown, std::ostream* out)
{
    *out << shown.language;
}

const LanguageCase English{"en",
                           "What's Up?",
                           "&Install",
                           "KLEM Install Wizard",
                           "Welcome to the KLEM Installation Wizard v1.3",
                           "Modify Sims 4 Configuration?",
                           "Save Log...",
                           "Uninstall Wizard",
                           "KLEM Uninstallation Wizard",
                           "Ready to Uninstall?",
                           "&Yes",
                           "&No",
                           "< &Back",
                           "&Next >",
                           "&Cancel"};

class LanguageTest : public testing::TestWithParam<LanguageCase>
{
};

TEST_P(LanguageTest, EveryWindowReadsTheLanguage)
{
    const LanguageCase& expected = GetParam();
    const ShownLanguage shown(expected.language);

    // The mode question, answered Cancel.
    std::string caption, install, uninstall, cancel;
    wxTEST_DIALOG(AskWizardMode(), RecordMessage(
                                       [&](wxMessageDialog* dialog) {
                                           caption = Utf8(dialog->GetCaption());
                                           install = WrittenLabel(dialog->GetYesLabel());
                                           uninstall = WrittenLabel(dialog->GetNoLabel());
                                           cancel = WrittenLabel(dialog->GetCancelLabel());
                                       },
                                       wxID_CANCEL));
    EXPECT_EQ(caption, expected.modeCaption);
    EXPECT_EQ(install, expected.installLabel);
    EXPECT_EQ(uninstall, Utf8(wxGetTranslation("&Uninstall")));
    EXPECT_EQ(cancel, Utf8(wxGetTranslation("&Cancel")));

    const Built<InstallWizardControls> installWizard;
    EXPECT_EQ(Utf8(installWizard->GetTitle()), expected.installTitle);
    EXPECT_EQ(Label(installWizard->m_welcomeTitle), expected.welcomeLine);
    EXPECT_EQ(Label(installWizard->m_modifyConfigCheck), expected.modifyCheck);
    const wxWindow* const saveLog = installWizard->m_logWidget->FindWindow("button");
    ASSERT_NE(saveLog, nullptr);
    EXPECT_EQ(Label(saveLog), expected.saveLogButton);

    const Built<UninstallWizardControls> uninstallWizard;
    EXPECT_EQ(Utf8(uninstallWizard->GetTitle()), expected.uninstallTitle);
    EXPECT_EQ(Label(uninstallWizard->m_welcomeTitle), expected.uninstallWelcome);
    EXPECT_EQ(Label(uninstallWizard->m_installDirLabel), Label(installWizard->m_installDirLabel))
        << "both wizards share their field labels";

    // The wizards' own buttons are the toolkit's words, where the system has
    // a catalogue of them (Linux: Debian's wx3.2-i18n; Windows: built in).
    const bool toolkitTranslated = std::string(expected.language) == SourceLanguage ||
                                   wxTranslations::Get()->IsLoaded("wxstd") ||
                                   wxTranslations::Get()->IsLoaded("wxstd-3.2");
    if (toolkitTranslated)
    {
        for (wxWizard* const wizard : {static_cast<wxWizard*>(installWizard.wizard),
                                       static_cast<wxWizard*>(uninstallWizard.wizard)})
        {
            EXPECT_EQ(ButtonLabel(wizard, wxID_BACKWARD), expected.toolkitBack);
            EXPECT_EQ(ButtonLabel(wizard, wxID_FORWARD), expected.toolkitNext);
        }
    }
    else
    {
        std::cout << "no toolkit catalogue for " << expected.language << " on this system: the wizards' own "
                  << "buttons stay English\n";
    }

    // The wizards' Cancel is the program's own word.
    for (wxWizard* const wizard :
         {static_cast<wxWizard*>(installWizard.wizard), static_cast<wxWizard*>(uninstallWizard.wizard)})
    {
        EXPECT_EQ(ButtonLabel(wizard, wxID_CANCEL), expected.wizardCancel);
    }

    // A question of a wizard, with the wizard as its parent.
    std::string question, yes, no;
    wxTEST_DIALOG(wizard::Ask(uninstallWizard.wizard,
                              {"Ready to Uninstall?",
                               "Ready to uninstall. Click \"yes\" to proceed with the specified directories."}),
                  RecordMessage(
                      [&](wxMessageDialog* dialog) {
                          question = Utf8(dialog->GetCaption());
                          yes = WrittenLabel(dialog->GetYesLabel());
                          no = WrittenLabel(dialog->GetNoLabel());
                      },
                      wxID_NO));
    EXPECT_EQ(question, expected.readyCaption);
    EXPECT_EQ(yes, expected.yesLabel);
    EXPECT_EQ(no, expected.noLabel);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, LanguageTest,
    testing::Values(
        English,
        LanguageCase{"de", "Was steht an?", "&Installieren", "KLEM-Installationsassistent",
                     "Willkommen beim KLEM-Installationsassistenten v1.3", "Konfiguration von Die Sims 4 anpassen?",
                     "Protokoll speichern …", "Deinstallationsassistent", "KLEM-Deinstallationsassistent",
                     "Bereit zur Deinstallation?", "&Ja", "&Nein", "< &Zurück", "&Weiter >", "Ab&brechen"},
        LanguageCase{"ja", "何をしますか？", "インストール(&I)", "KLEM インストールウィザード",
                     "KLEM インストールウィザード v1.3 へようこそ", "ザ・シムズ4の設定を変更しますか？", "ログを保存…",
                     "アンインストールウィザード", "KLEM アンインストールウィザード", "アンインストールしますか？", "はい(&Y)",
                     "いいえ(&N)", "< 戻る (&B)", "次へ (&N) >", "キャンセル (&C)"},
        LanguageCase{"pt_BR", "E aí?", "&Instalar", "Assistente de instalação do KLEM",
                     "Boas-vindas ao assistente de instalação do KLEM v1.3", "Alterar a configuração do The Sims 4?",
                     "Salvar registro…", "Assistente de desinstalação", "Assistente de desinstalação do KLEM",
                     "Pronto para desinstalar?", "&Sim", "&Não", "< &Voltar", "&Próximo >", "Cance&lar"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.language); });

// The toolkit's words on the wizards read every language whose catalogue of
// them the system has: on Windows every language, from the catalogues built
// in. Each language's own texts are in LanguageTest above.
TEST(ToolkitWords, WizardButtonsReadEveryLanguage)
{
    for (const std::string& language : ShownLanguages())
    {
        if (language == SourceLanguage)
            continue;
        const ShownLanguage shown(language);
        const bool loaded =
            wxTranslations::Get()->IsLoaded("wxstd") || wxTranslations::Get()->IsLoaded("wxstd-3.2");
#ifdef _WIN32
        EXPECT_TRUE(loaded) << language << ": no toolkit catalogue";
#endif
        if (!loaded)
        {
            std::cout << "no toolkit catalogue for " << language << " on this system\n";
            continue;
        }
        const Built<InstallWizardControls> installWizard;
        EXPECT_NE(ButtonLabel(installWizard.wizard, wxID_BACKWARD), English.toolkitBack) << language;
        EXPECT_NE(ButtonLabel(installWizard.wizard, wxID_FORWARD), English.toolkitNext) << language;
        // The last page's Next.
        EXPECT_NE(Utf8(wxGetTranslation("&Finish")), "&Finish") << language;
    }
}

// The system's language chooses, as the program does when it starts: a
// language the installer does not ship reads English.
TEST(SystemLanguage, ChoosesTheWindowsLanguage)
{
    const std::string language = UserInterfaceLanguage(ShownLanguages());
    const ShownLanguage shown(language);
    const Built<InstallWizardControls> installWizard;
    // The environment of the test says which language to expect, where it says one.
    if (const char* const expected = std::getenv("KLEM_EXPECTED_LANGUAGE"))
    {
        EXPECT_EQ(language, expected);
    }
    const std::map<std::string, std::string> titles{{"en", "KLEM Install Wizard"},
                                                     {"de", "KLEM-Installationsassistent"},
                                                     {"ja", "KLEM インストールウィザード"},
                                                     {"pt_BR", "Assistente de instalação do KLEM"}};
    std::cout << "the system asks for " << language << "\n";
    const auto title = titles.find(language);
    if (title == titles.end())
        GTEST_SKIP() << "the system's language " << language << " has no title here";
    EXPECT_EQ(Utf8(installWizard->GetTitle()), title->second);
}

// Each control shown whose label can be cut: best size within its size, and
// its rectangle inside the client area of its parent. (The log page's outcome
// line is hidden until a run ends.)
void ExpectControlsFit(wxWindow* parent, const std::string& where)
{
    const wxRect area(parent->GetClientSize());
    for (wxWindow* const child : parent->GetChildren())
    {
        if (!dynamic_cast<wxStaticText*>(child) && !dynamic_cast<wxCheckBox*>(child) &&
            !dynamic_cast<wxButton*>(child))
            continue;
        if (!child->IsShown())
            continue;
        const std::string label = where + ": \"" + Label(child) + "\"";
        const wxSize best = child->GetBestSize();
        const wxSize size = child->GetSize();
        EXPECT_LE(best.x, size.x) << label << " is cut at its end";
        EXPECT_LE(best.y, size.y) << label << " loses lines";
        EXPECT_TRUE(area.Contains(child->GetRect())) << label << " leaves its page";
    }
}

// Accelerators (the letter after a single "&") of the controls of a page and
// the wizard's buttons, each once. On the last page Next reads Finish.
void ExpectAcceleratorsUnique(wxWizard* wizard, wxWindow* page, bool last, const std::string& where)
{
    std::map<wxUniChar, std::string> seen;
    for (wxWindow* const parent : {static_cast<wxWindow*>(wizard), page})
        for (wxWindow* const child : parent->GetChildren())
        {
            const wxString label =
                last && child->GetId() == wxID_FORWARD ? wxGetTranslation("&Finish") : child->GetLabel();
            for (std::size_t i = 0; i + 1 < label.size(); ++i)
            {
                if (label[i] != '&')
                    continue;
                if (label[i + 1] == '&')
                {
                    ++i;
                    continue;
                }
                const wxUniChar key = wxString(label[i + 1]).Lower()[0];
                const auto [first, added] = seen.emplace(key, Utf8(label));
                EXPECT_TRUE(added) << where << ": \"" << Utf8(label) << "\" and \"" << first->second
                                   << "\" share an accelerator";
            }
        }
}

// The key of a label: the letter after its single "&", lower case; none
// where it has none.
std::optional<wxUniChar> Mnemonic(const wxString& label)
{
    wxString text;
    const int key = wxControl::FindAccelIndex(label, &text);
    if (key == wxNOT_FOUND)
        return std::nullopt;
    return wxString(text[key]).Lower()[0];
}

// The buttons of each message window have a key each, and no two of one
// window share it, in every language.
TEST(Mnemonics, EachQuestionsButtonsHaveKeysOfTheirOwnInEveryLanguage)
{
    const std::vector<std::vector<const char*>> windows = {
        {"&Install", "&Uninstall", "&Cancel"}, // the mode question
        {"&Yes", "&No"},                       // every question
        {"&Retry", "&Cancel"},                 // the running game or Wine
    };
    for (const std::string& language : ShownLanguages())
    {
        const ShownLanguage shown(language);
        for (const auto& buttons : windows)
        {
            std::map<wxUniChar, std::string> seen;
            for (const char* const button : buttons)
            {
                const wxString label = wxGetTranslation(button);
                const auto key = Mnemonic(label);
                EXPECT_TRUE(key) << language << ": \"" << Utf8(label) << "\" has no key";
                if (!key)
                    continue;
                const auto [first, added] = seen.emplace(*key, Utf8(label));
                EXPECT_TRUE(added) << language << ": \"" << Utf8(label) << "\" and \"" << first->second
                                   << "\" share a key";
            }
        }
    }
}

// Pages grow with their texts, and texts wrap instead of widening the wizard:
// it stays within the smallest common screen.
const wxSize SmallScreen(1024, 768);

template <typename W> void ExpectPagesHoldTheirTexts(const std::string& language, const std::string& name)
{
    const Built<W> built;
    W* const wizard = built.wizard;
    wizard->ShowPage(wizard->m_pages[0]);
    wizard->Layout();
    const wxSize area = wizard->GetPageSize();
    const std::string where = language + " " + name;
    EXPECT_LE(wizard->GetSize().x, SmallScreen.x) << where;
    EXPECT_LE(wizard->GetSize().y, SmallScreen.y) << where;
    ExpectControlsFit(wizard, where + " buttons");
    for (std::size_t i = 0; i < wizard->m_pages.size(); ++i)
    {
        wxWizardPageSimple* const page = wizard->m_pages[i];
        const std::string pageName = where + " page " + std::to_string(i + 1);
        const wxSize needed = page->GetEffectiveMinSize();
        EXPECT_LE(needed.x, area.x) << pageName << " is wider than the page area";
        EXPECT_LE(needed.y, area.y) << pageName << " is taller than the page area";
        page->SetSize(area);
        page->Layout();
        ExpectControlsFit(page, pageName);
        ExpectAcceleratorsUnique(wizard, page, i + 1 == wizard->m_pages.size(), pageName);
    }
}

TEST(PageLayout, EveryPageHoldsEveryLanguage)
{
    for (const std::string& language : ShownLanguages())
    {
        const ShownLanguage shown(language);
        ExpectPagesHoldTheirTexts<InstallWizardControls>(language, "install wizard");
        ExpectPagesHoldTheirTexts<UninstallWizardControls>(language, "uninstall wizard");
    }
}
} // namespace

int main(int argc, char** argv)
{
    return RunGuiTests(argc, argv, new wxApp);
}
