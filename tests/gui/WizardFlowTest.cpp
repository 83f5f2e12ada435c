// Behaviour the install and uninstall wizards share, run against both.

#include <filesystem>
#include <memory>
#include <string>

#include <functional>

#include <wx/checkbox.h>

#include "GameSandbox.h"
#include "TreeSnapshot.h"
#include "WizardTesting.h"
#include "base/PathText.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// The typed tests reach these names through their type parameter, so both cases must offer the
// same set. The values differ where the two wizards do: in the page's place, the caption of the
// final question and the text that opens a run.
struct InstallCase
{
    using Wizard = TestInstallWizard;
    // An index into m_pages. Build shows the page before it, here m_pages[1].
    static constexpr std::size_t DirectoriesIndex = 2;
    static constexpr const char* ConfirmCaption = "Continue Installation?";
    // Expected once per run, so the tests count it to tell how many runs the log holds.
    static constexpr const char* RunStart = "Sims 4 Install Dir: ";
};

struct UninstallCase
{
    using Wizard = TestUninstallWizard;
    // One less than for the install wizard, so Build shows m_pages[0].
    static constexpr std::size_t DirectoriesIndex = 1;
    static constexpr const char* ConfirmCaption = "Ready to Uninstall?";
    static constexpr const char* RunStart = "Uninstalling KLEM...";
};

const char* const GameNotFound = "Can't Find Install Directory";
const char* const DocumentsNotFound = "No Docs Dir?";
const char* const GameInvalid = "Sims 4 Install Directory?";
const char* const DocumentsInvalid = "What's up with the docs, doc?";
const char* const FormIncomplete = "Form Incomplete";
const char* const EngineError = "Error";

const char* const GameRunning = "Game Running";
const char* const WineRunning = "Wine Running";

// Answers the warning about the running game (or, with that caption, about
// the running Wine) with answer (wxID_OK is Retry), after doing meanwhile what
// the user does before answering.
class ExpectGameRunning : public wxExpectModalBase<wxMessageDialog, ExpectGameRunning>
{
public:
    // The results leave through pointers because OnInvoked is const; a null pointer means that the
    // test does not want that value. What they point to must live until the dialog has been
    // answered. The caption is kept as a pointer and not copied, which suits the constants above.
    explicit ExpectGameRunning(int answer, std::function<void()> meanwhile = {}, ShownMessage* shown = nullptr,
                               wxString* retryLabel = nullptr, const char* caption = GameRunning)
        : m_answer(answer), m_meanwhile(std::move(meanwhile)), m_shown(shown), m_retryLabel(retryLabel),
          m_caption(caption)
    {
        // Names the window by its caption, so that a report of a dialog that did not come tells
        // the warning about the game from the one about Wine.
        m_description = "message window \"" + wxString(caption) + "\"";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        // A wrong caption is reported, but the dialog is still answered, so the wizard does not
        // hang on it.
        EXPECT_EQ(dialog->GetCaption().utf8_string(), m_caption);
        // Copied now, because the dialog is gone by the time the test looks at the values. The
        // fields are filled by position; the two empty strings hold the places of labels that are
        // not recorded here.
        if (m_shown)
            *m_shown = {dialog->GetCaption(), dialog->GetMessage(), dialog->GetMessageDialogStyle(),
                        dialog->GetParent(),  wxString(),           wxString(),
                        dialog->GetCancelLabel()};
        if (m_retryLabel)
            *m_retryLabel = dialog->GetOKLabel();
        // Done before the answer is returned, so when the wizard checks again after Retry it
        // already finds the game closed or Wine ended.
        if (m_meanwhile)
            m_meanwhile();
        return m_answer;
    }

private:
    int m_answer;
    std::function<void()> m_meanwhile;
    ShownMessage* m_shown;
    wxString* m_retryLabel;
    const char* m_caption;
};

std::size_t Count(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    // The search goes on one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// A wizard in a sandbox, standing on the page before the directories page.
template <typename Case> class WizardFlowTest : public testing::Test
{
protected:
    using Wizard = typename Case::Wizard;

    // May be called again within one test, as the table of picks below does; each call starts from
    // a new sandbox and a new wizard.
    void Build(const SandboxOptions& options = {}, unsigned int simulate = 0)
    {
        // The wizard goes first, since it was handed the platform that belongs to the sandbox.
        wizard.reset();
        // An assignment alone would make the new sandbox before destroying the old one, and the
        // old one would then put its saved state back over the new one's.
        sandbox.reset(); // puts the working directory and platform back first
        sandbox = std::make_unique<GameSandbox>(options);
        wizard = std::make_unique<Wizard>(sandbox->Platform(), simulate);
        wizard->ShowPage(wizard->m_pages[Case::DirectoriesIndex - 1]);
    }

    // Next from the page before: the directories page is shown and prepared.
    void EnterDirectories() { PressNext(wizard.get()); }

    bool OnDirectoriesPage() const { return wizard->GetCurrentPage() == wizard->m_directoriesPage; }
    bool OnLogPage() const { return wizard->GetCurrentPage() == wizard->m_logPage; }
    std::string LogText() const { return Utf8(wizard->m_logWidget->ToText()); }

    static wxString Text(const fs::path& path) { return wxString::FromUTF8(path.u8string()); }

    // Declared before the wizard, so that it outlives it at the end of a test as well.
    std::unique_ptr<GameSandbox> sandbox;
    std::unique_ptr<Wizard> wizard;
};

using WizardCases = testing::Types<InstallCase, UninstallCase>;
// Compiles and runs each typed test below once per wizard. The fixture is a template, which is why
// the tests reach its members through this->.
TYPED_TEST_SUITE(WizardFlowTest, WizardCases);

TYPED_TEST(WizardFlowTest, EveryTextFitsThePageWidth)
{
    this->Build();
    const int pageWidth = this->wizard->GetPageSize().x;
    EXPECT_GE(pageWidth, 760);
    for (wxWizardPageSimple* const page : this->wizard->m_pages)
        for (wxWindow* const child : page->GetChildren())
            if (auto* const text = dynamic_cast<wxStaticText*>(child))
                for (const wxString& line : wxSplit(text->GetLabel(), '\n', '\0'))
                {
                    EXPECT_LE(text->GetTextExtent(line).x + 2 * 5, pageWidth) << Utf8(line);
                }
}

// A text may be bold or smaller, but in the page's own face: a font made from
// a family and a point size takes another face on Windows than the system's,
// which the page has.
TYPED_TEST(WizardFlowTest, EveryTextIsInThePagesFace)
{
    this->Build();
    for (wxWizardPageSimple* const page : this->wizard->m_pages)
    {
        const std::string face = Utf8(page->GetFont().GetFaceName());
        for (wxWindow* const child : page->GetChildren())
            if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxCheckBox*>(child))
            {
                EXPECT_EQ(Utf8(child->GetFont().GetFaceName()), face) << Utf8(child->GetLabel());
            }
    }
}

TYPED_TEST(WizardFlowTest, DetectedDirectoriesFillTheFields)
{
    this->Build();
    this->EnterDirectories(); // asks nothing
    EXPECT_TRUE(this->OnDirectoriesPage());
    EXPECT_TRUE(SameDirectory(PathFromUtf8(FieldText(this->wizard->m_installDirText)), this->sandbox->GameDirectory()))
        << FieldText(this->wizard->m_installDirText);
    EXPECT_TRUE(SameDirectory(PathFromUtf8(FieldText(this->wizard->m_documentsDirText)),
                              this->sandbox->DocumentsDirectory()))
        << FieldText(this->wizard->m_documentsDirText);
}

TYPED_TEST(WizardFlowTest, FailedDetectionTellsAboutTheGameThenTheDocumentsAndNextStaysPut)
{
    SandboxOptions nothing;
    nothing.gameRegistered = false;
    nothing.gameInstalled = false;
    nothing.gameDocuments = false;
    this->Build(nothing);

    ShownMessage game;
    ShownMessage documents;
    wxTEST_DIALOG(this->EnterDirectories(), ExpectMessage(GameNotFound, wxID_OK, &game),
                  ExpectMessage(DocumentsNotFound, wxID_OK, &documents));
    EXPECT_EQ(game.style & wxICON_MASK, wxICON_INFORMATION);
    EXPECT_EQ(documents.style & wxICON_MASK, wxICON_INFORMATION);
    EXPECT_TRUE(this->wizard->m_installDirText->IsEmpty());
    EXPECT_TRUE(this->wizard->m_documentsDirText->IsEmpty());

    ShownMessage incomplete;
    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(FormIncomplete, wxID_OK, &incomplete));
    EXPECT_EQ(incomplete.style & wxICON_MASK, wxICON_ERROR);
    EXPECT_TRUE(this->OnDirectoriesPage());
    EXPECT_EQ(this->LogText(), "");
}

TYPED_TEST(WizardFlowTest, DetectionThatRaisesIsShownAndCountsAsNotFound)
{
    SandboxOptions noDocuments;
    noDocuments.documentsFolder = false;
    noDocuments.gameDocuments = false;
    this->Build(noDocuments);

    ShownMessage failure;
    wxTEST_DIALOG(this->EnterDirectories(), ExpectMessage(EngineError, wxID_OK, &failure),
                  ExpectMessage(DocumentsNotFound, wxID_OK));
    EXPECT_EQ(Utf8(failure.message), "Unable to determine current user's documents directory");
    EXPECT_EQ(failure.style & wxICON_MASK, wxICON_ERROR);
    EXPECT_FALSE(this->wizard->m_installDirText->IsEmpty()) << "the game's detection still ran";
    EXPECT_TRUE(this->wizard->m_documentsDirText->IsEmpty());
}

TYPED_TEST(WizardFlowTest, ChoosingADirectoryValidatesItAndAsksOnlyWhenInvalid)
{
    enum class Pick { Cancel, Valid, InvalidYes, InvalidNo };
    struct Row
    {
        bool documents;
        Pick pick;
    };
    const Row rows[] = {{false, Pick::Cancel}, {false, Pick::Valid}, {false, Pick::InvalidYes},
                        {false, Pick::InvalidNo}, {true, Pick::Cancel}, {true, Pick::Valid},
                        {true, Pick::InvalidYes}, {true, Pick::InvalidNo}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "documents " << row.documents << ", pick " << static_cast<int>(row.pick));
        this->Build();
        this->EnterDirectories(); // asks nothing
        wxTextCtrl* const field = row.documents ? this->wizard->m_documentsDirText : this->wizard->m_installDirText;
        wxTextCtrl* const other = row.documents ? this->wizard->m_installDirText : this->wizard->m_documentsDirText;
        wxWindow* const button = row.documents ? this->wizard->m_documentsDirButton : this->wizard->m_installDirButton;
        const wxString title =
            row.documents ? "Choose Sims 4 documents directory." : "Choose Sims 4 installation directory.";
        const std::string before = FieldText(field);
        const std::string otherBefore = FieldText(other);

        // A valid pick spelled differently from the detected path; an invalid
        // one that exists but holds nothing of the game.
        const fs::path valid = row.documents ? this->sandbox->DocumentsDirectory() : this->sandbox->GameDirectory();
        const fs::path invalid = this->sandbox->Root() / "Somewhere Else";
        fs::create_directories(invalid);
        const fs::path chosen = row.pick == Pick::Valid ? valid : invalid;
        const wxExpectModal<wxDirDialog> picker(this->Text(chosen), row.pick == Pick::Cancel ? wxID_CANCEL : wxID_OK,
                                                title);
        const char* const question = row.documents ? DocumentsInvalid : GameInvalid;

        switch (row.pick)
        {
        case Pick::Cancel:
        case Pick::Valid:
            wxTEST_DIALOG(Click(button), picker);
            break;
        case Pick::InvalidYes:
            wxTEST_DIALOG(Click(button), picker, ExpectMessage(question, wxID_YES));
            break;
        case Pick::InvalidNo:
            wxTEST_DIALOG(Click(button), picker, ExpectMessage(question, wxID_NO));
            break;
        }
        const bool taken = row.pick == Pick::Valid || row.pick == Pick::InvalidYes;
        EXPECT_EQ(FieldText(field), taken ? chosen.u8string() : before);
        EXPECT_EQ(FieldText(other), otherBefore);
    }
}

TYPED_TEST(WizardFlowTest, ValidityTestThatRaisesIsShownAndCountsAsInvalid)
{
    this->Build();
    this->EnterDirectories(); // asks nothing
    // A folder the system cannot look into: the existence test raises.
    const UntestableFolder unusable = this->sandbox->FolderThatCannotBeTested();
    ShownMessage failure;
    wxTEST_DIALOG(Click(this->wizard->m_installDirButton), wxExpectModal<wxDirDialog>(this->Text(unusable.path)),
                  ExpectMessage(EngineError, wxID_OK, &failure), ExpectMessage(GameInvalid, wxID_YES));
    EXPECT_NE(Utf8(failure.message).find(unusable.error), std::string::npos) << Utf8(failure.message);
    EXPECT_EQ(FieldText(this->wizard->m_installDirText), unusable.path.u8string());
}

TYPED_TEST(WizardFlowTest, NoToTheFinalQuestionStaysOnTheDirectoriesPage)
{
    this->Build();
    this->EnterDirectories(); // asks nothing
    // Hidden windows are never made parents of a dialog.
    this->wizard->Show();
    ShownMessage confirm;
    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_NO, &confirm));
    EXPECT_EQ(confirm.parent, this->wizard.get());
    EXPECT_EQ(confirm.style & (wxYES_NO | wxOK | wxCANCEL | wxICON_MASK), wxYES_NO);
    EXPECT_TRUE(this->OnDirectoriesPage());
    EXPECT_EQ(this->LogText(), "");
}

TYPED_TEST(WizardFlowTest, BackFromTheDirectoriesPageAsksNothing)
{
    this->Build();
    this->EnterDirectories(); // asks nothing
    PressBack(this->wizard.get()); // asks nothing
    EXPECT_EQ(this->wizard->GetCurrentPage(), this->wizard->m_pages[TypeParam::DirectoriesIndex - 1]);
}

TYPED_TEST(WizardFlowTest, HandTypedPathIsPassedOnUnchecked)
{
    this->Build();
    this->EnterDirectories(); // asks nothing
    // A second copy of the game that detection knows nothing about, typed in.
    const fs::path typed = this->sandbox->Root() / "Games" / "Other Sims 4";
    WriteFile(typed / "Game" / "Bin" / "TS4_x64.exe", "MZ");
    WriteFile(typed / "Game" / "Bin" / "d3d11.dll", ReadFile(this->sandbox->Payload() / "d3d11.dll"));
    this->wizard->m_installDirText->SetValue(this->Text(typed));

    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_YES));
    ASSERT_TRUE(this->OnLogPage());
    EXPECT_NE(this->LogText().find(typed.u8string()), std::string::npos) << this->LogText();
    const bool installing = std::is_same_v<TypeParam, InstallCase>;
    // Installing puts the payload's DLL there; uninstalling removes it.
    EXPECT_EQ(fs::exists(typed / "Game" / "Bin" / "d3d11.dll"), installing);
    EXPECT_FALSE(fs::exists(this->sandbox->GameDirectory() / "Game" / "Bin" / "d3d11.dll"));
}

TYPED_TEST(WizardFlowTest, RunningTwiceAppendsTheSecondRunToTheSameLog)
{
    this->Build(SandboxOptions{}, 1);
    this->EnterDirectories(); // asks nothing
    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_YES));
    ASSERT_TRUE(this->OnLogPage());
    const std::string firstRun = this->LogText();
    ASSERT_EQ(Count(firstRun, TypeParam::RunStart), 1u) << firstRun;

    PressBack(this->wizard.get()); // asks nothing
    ASSERT_TRUE(this->OnDirectoriesPage());
    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_YES));
    const std::string bothRuns = this->LogText();
    EXPECT_EQ(bothRuns.substr(0, firstRun.size()), firstRun);
    EXPECT_EQ(bothRuns.find(TypeParam::RunStart, firstRun.size()), firstRun.size() + 1) << bothRuns;
    EXPECT_EQ(Count(bothRuns, TypeParam::RunStart), 2u);
}

TYPED_TEST(WizardFlowTest, BackFromTheLogPageDetectsAgainOverTheChosenDirectory)
{
    this->Build(SandboxOptions{}, 1);
    this->EnterDirectories(); // asks nothing
    const std::string detected = FieldText(this->wizard->m_installDirText);
    this->wizard->m_installDirText->SetValue("typed over");
    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_YES));
    PressBack(this->wizard.get()); // asks nothing
    EXPECT_EQ(FieldText(this->wizard->m_installDirText), detected);
}
TYPED_TEST(WizardFlowTest, RunningGameIsAskedAboutUntilItIsClosedThenTheRunGoesOn)
{
    this->Build(SandboxOptions{}, 1);
    this->EnterDirectories(); // asks nothing
    this->wizard->Show(); // hidden windows are never made parents of a dialog
    const fs::path game = this->sandbox->GameDirectory() / "Game" / "Bin" / "TS4_x64.exe";
    this->sandbox->SetRunningPrograms({game});

    ShownMessage warning;
    wxString retry;
    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_YES),
                  ExpectGameRunning(wxID_OK), // Retry with the game still running: asked again
                  ExpectGameRunning(wxID_OK, [this] { this->sandbox->SetRunningPrograms({}); }, &warning, &retry));
    EXPECT_EQ(Utf8(warning.message), "The Sims 4 is running. Close the game, then click Retry.");
    EXPECT_EQ(warning.style & (wxYES_NO | wxOK | wxCANCEL | wxICON_MASK), wxOK | wxCANCEL | wxICON_WARNING);
    EXPECT_EQ(warning.parent, this->wizard.get());
    EXPECT_EQ(WrittenLabel(retry), "&Retry");
    EXPECT_EQ(WrittenLabel(warning.cancelLabel), "&Cancel");
    ASSERT_TRUE(this->OnLogPage());
    EXPECT_EQ(Count(this->LogText(), TypeParam::RunStart), 1u) << this->LogText();
}

TYPED_TEST(WizardFlowTest, CancelWhileTheGameRunsStaysOnTheDirectoriesPageWithNothingChanged)
{
    this->Build();
    this->EnterDirectories(); // asks nothing
    // The game in DirectX 9 mode holds the same files.
    const fs::path directX9 = this->sandbox->GameDirectory() / "Game" / "Bin" / "TS4_DX9_x64.exe";
    WriteFile(directX9, "MZ");
    this->sandbox->SetRunningPrograms({directX9});
    const std::string gameField = FieldText(this->wizard->m_installDirText);
    const auto before = Snapshot(this->sandbox->Root());

    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_YES),
                  ExpectGameRunning(wxID_CANCEL));
    EXPECT_TRUE(this->OnDirectoriesPage());
    EXPECT_EQ(this->LogText(), "");
    EXPECT_EQ(FieldText(this->wizard->m_installDirText), gameField);
    EXPECT_EQ(Snapshot(this->sandbox->Root()), before);
}

TYPED_TEST(WizardFlowTest, TheGameRunningFromAnotherFolderIsNoReasonToWait)
{
    this->Build(SandboxOptions{}, 1);
    this->EnterDirectories(); // asks nothing
    this->sandbox->SetRunningPrograms({this->sandbox->Root() / "Other Sims 4" / "Game" / "Bin" / "TS4_x64.exe"});
    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_YES));
    EXPECT_TRUE(this->OnLogPage());
}
// Wine's server writes the prefix's registry back when it ends, over the
// run's change: it is asked about after the game, until it has ended.
TYPED_TEST(WizardFlowTest, ARunningWineIsAskedAboutAfterTheGameUntilItHasEnded)
{
    this->Build(SandboxOptions{}, 1);
    this->EnterDirectories(); // asks nothing
    this->wizard->Show();
    this->sandbox->SetRunningPrograms({this->sandbox->GameDirectory() / "Game" / "Bin" / "TS4_x64.exe"});
    this->sandbox->SetWineRunning(true);

    ShownMessage warning;
    wxString retry;
    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_YES),
                  ExpectGameRunning(wxID_OK, [this] { this->sandbox->SetRunningPrograms({}); }),
                  ExpectGameRunning(wxID_OK, {}, nullptr, nullptr, WineRunning), // still running: asked again
                  ExpectGameRunning(wxID_OK, [this] { this->sandbox->SetWineRunning(false); }, &warning, &retry,
                                    WineRunning));
    EXPECT_EQ(Utf8(warning.message), "Wine is still running in the game's prefix. Close the game and Steam (or run "
                                     "wineserver -k), then click Retry.");
    EXPECT_EQ(warning.style & (wxYES_NO | wxOK | wxCANCEL | wxICON_MASK), wxOK | wxCANCEL | wxICON_WARNING);
    EXPECT_EQ(WrittenLabel(retry), "&Retry");
    ASSERT_TRUE(this->OnLogPage());
    EXPECT_EQ(Count(this->LogText(), TypeParam::RunStart), 1u) << this->LogText();
}

TYPED_TEST(WizardFlowTest, CancelWhileWineRunsStaysOnTheDirectoriesPageWithNothingChanged)
{
    this->Build();
    this->EnterDirectories(); // asks nothing
    this->sandbox->SetWineRunning(true);
    const auto before = Snapshot(this->sandbox->Root());
    wxTEST_DIALOG(PressNext(this->wizard.get()), ExpectMessage(TypeParam::ConfirmCaption, wxID_YES),
                  ExpectGameRunning(wxID_CANCEL, {}, nullptr, nullptr, WineRunning));
    EXPECT_TRUE(this->OnDirectoriesPage());
    EXPECT_EQ(this->LogText(), "");
    EXPECT_EQ(Snapshot(this->sandbox->Root()), before);
}
} // namespace
