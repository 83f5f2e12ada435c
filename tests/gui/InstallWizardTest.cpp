// Behaviour of the install wizard of its own: the version line, the page
// size, the Direct3D 11 question and the flags handed to the installation.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameSandbox.h"
#include "WizardTesting.h"
#include "base/PathText.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// The tests tell the message windows apart by caption, so this must match the wizard's text
// exactly.
const char* const Direct3DCaption = "D3D11 Unsupported";
// The value does not fit a signed 32-bit integer, so the cast wraps it to -2005270524. Being
// negative, it reads as a failed HRESULT.
constexpr std::int32_t DxgiErrorUnsupported = static_cast<std::int32_t>(0x887A0004);

// Fixture for tests that drive the wizard as a user would. Build sets up a fresh sandbox and
// wizard, then the tests press Next or Back, answer the expected message windows, and check the
// controls, the log or the sandbox's folders.
class InstallWizardTest : public testing::Test
{
protected:
    // Each test must call this before anything else, because both pointers start out null. A
    // simulate of 0 gives a real run inside the sandbox, 1 a simulated one.
    void Build(const SandboxOptions& options = {}, unsigned int simulate = 0)
    {
        // The wizard goes first because it was built on the platform that the sandbox owns.
        wizard.reset();
        sandbox.reset(); // puts the working directory and platform back first
        // Assignment alone would construct the new sandbox while the old one still stood, and the
        // old one's destructor would then undo the new one's setup. Hence the reset before it.
        sandbox = std::make_unique<GameSandbox>(options);
        wizard = std::make_unique<TestInstallWizard>(sandbox->Platform(), simulate);
        // Starts on the page just before the directories page, so that the first PressNext in a
        // test triggers the Direct3D 11 check and the detection.
        wizard->ShowPage(wizard->m_pages[1]);
    }

    // Only the Direct3D answer differs from the defaults: the game and its documents are still
    // there to be detected.
    static SandboxOptions WithoutDirect3D11()
    {
        SandboxOptions options;
        options.direct3DAnswer = DxgiErrorUnsupported;
        return options;
    }

    std::string LogText() const { return Utf8(wizard->m_logWidget->ToText()); }

    // Declared before the wizard so that it is destroyed after it, the same order that Build
    // keeps.
    std::unique_ptr<GameSandbox> sandbox;
    std::unique_ptr<TestInstallWizard> wizard;
};

TEST_F(InstallWizardTest, WelcomeLineCarriesTheVersion)
{
    Build();
    EXPECT_EQ(Utf8(wizard->m_welcomeTitle->GetLabel()), "Welcome to the KLEM Installation Wizard v1.3");
}

TEST_F(InstallWizardTest, PagesAreChainedInOrderAndTheBoxStartsChecked)
{
    Build();
    // Stops the test here on a wrong count, since the lines below index up to 3.
    ASSERT_EQ(wizard->m_pages.size(), 4u);
    EXPECT_EQ(wizard->m_directoriesPage, wizard->m_pages[2]);
    EXPECT_EQ(wizard->m_logPage, wizard->m_pages[3]);
    EXPECT_EQ(wizard->m_pages[0]->GetPrev(), nullptr);
    EXPECT_EQ(wizard->m_pages[3]->GetNext(), nullptr);
    for (std::size_t i = 1; i < wizard->m_pages.size(); ++i)
    {
        // Both directions are checked, as a page could lead forward correctly and still go back to
        // the wrong one.
        EXPECT_EQ(wizard->m_pages[i - 1]->GetNext(), wizard->m_pages[i]);
        EXPECT_EQ(wizard->m_pages[i]->GetPrev(), wizard->m_pages[i - 1]);
    }
    EXPECT_TRUE(wizard->m_modifyConfigCheck->IsChecked());
}

TEST_F(InstallWizardTest, WelcomePageIsAtLeast760By505)
{
    Build();
    // Build left the wizard on page 1, so this goes backwards (false) to measure the welcome page
    // while it is the one shown.
    wizard->ShowPage(wizard->m_pages[0], false);
    const wxSize size = wizard->m_pages[0]->GetSize();
    EXPECT_GE(size.x, 760);
    EXPECT_GE(size.y, 505);
}

TEST_F(InstallWizardTest, SupportedDirect3D11AsksNothing)
{
    Build();
    PressNext(wizard.get()); // asks nothing
    // Detection fills this field, so text in it shows that the wizard went past the check.
    EXPECT_FALSE(wizard->m_installDirText->IsEmpty());
    EXPECT_EQ(TheInstaller().exitCalls, 0);
}

TEST_F(InstallWizardTest, YesWithoutDirect3D11GoesOnToDetection)
{
    Build(WithoutDirect3D11());
    ShownMessage question;
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage(Direct3DCaption, wxID_YES, &question));
    // The mask keeps the button and icon bits only. Equality then means Yes and No, with no OK, no
    // Cancel and no icon.
    EXPECT_EQ(question.style & (wxYES_NO | wxOK | wxCANCEL | wxICON_MASK), wxYES_NO);
    EXPECT_FALSE(wizard->m_installDirText->IsEmpty());
    EXPECT_FALSE(wizard->m_documentsDirText->IsEmpty());
    EXPECT_EQ(TheInstaller().exitCalls, 0);
}

// The wizard ends its own run and tells the application, which ends the
// process after every wizard (AppTest).
TEST_F(InstallWizardTest, NoWithoutDirect3D11EndsTheWizardAtOnceAndStopsTheProgram)
{
    SandboxOptions options = WithoutDirect3D11();
    options.gameRegistered = false; // detection would tell about it, were it to run
    options.gameInstalled = false;
    Build(options);
    // Checked beforehand so that the same check after the answer shows that No made the
    // difference.
    EXPECT_FALSE(wizard->StoppedTheProgram());
    // Only one window is expected, so a notice from detection would fail the test as an unexpected
    // dialog.
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage(Direct3DCaption, wxID_NO));
    EXPECT_TRUE(wizard->StoppedTheProgram());
    EXPECT_EQ(wizard->GetReturnCode(), wxID_CANCEL);
    EXPECT_TRUE(wizard->m_documentsDirText->IsEmpty());
    EXPECT_EQ(TheInstaller().exitCalls, 0) << "ending the process is the application's";
}

// Before the Direct3D 11 question (asked here, were it reached) and before
// detection, which would fill the fields.
TEST_F(InstallWizardTest, StartedAwayFromTheModsFilesSaysSoAndEndsTheWizard)
{
    Build(WithoutDirect3D11());
    const fs::path above = sandbox->Payload().parent_path();
    // Has to follow Build, which makes the payload folder the working directory. The parent folder
    // does not hold the mod's files directly.
    fs::current_path(above);
    ShownMessage notice;
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("KLEM Files Missing", wxID_OK, &notice));
    EXPECT_EQ(Utf8(notice.message), "The mod's files (d3d11.dll, KLEM, KLEM Mod) are not in \"" + PathToUtf8(above) +
                                        "\". Unpack the whole archive, then start the installer from the folder "
                                        "that holds them.");
    EXPECT_EQ(notice.style & wxICON_MASK, wxICON_ERROR);
    EXPECT_TRUE(wizard->StoppedTheProgram());
    EXPECT_EQ(wizard->GetReturnCode(), wxID_CANCEL);
    EXPECT_TRUE(wizard->m_installDirText->IsEmpty());
}

TEST_F(InstallWizardTest, Direct3D11CheckThatRaisesIsShownAndCountsAsUnsupported)
{
    // Without a system directory the check cannot find the system's d3d11.dll,
    // which is where a machine without any prefix stands.
    SandboxOptions options;
    options.systemDirectory = false;
    Build(options);
    ShownMessage failure;
    // The expectations are met in order: first the error, then the same question that an
    // unsupported system gets.
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("Error", wxID_OK, &failure),
                  ExpectMessage(Direct3DCaption, wxID_YES));
    EXPECT_EQ(Utf8(failure.message), "Unable to get the system DLL directory");
    EXPECT_EQ(failure.style & wxICON_MASK, wxICON_ERROR);
    EXPECT_FALSE(wizard->m_installDirText->IsEmpty());
}

TEST_F(InstallWizardTest, BackToTheDirectoriesPageAsksAboutDirect3D11Again)
{
    // Simulated, because the test goes through the installation only to be able to come back from
    // it.
    Build(WithoutDirect3D11(), 1);
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage(Direct3DCaption, wxID_YES));
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("Continue Installation?", wxID_YES));
    // The question was already answered Yes above. Expecting it again shows that the answer is not
    // remembered.
    wxTEST_DIALOG(PressBack(wizard.get()), ExpectMessage(Direct3DCaption, wxID_YES));
    EXPECT_EQ(wizard->GetCurrentPage(), wizard->m_directoriesPage);
}

// The flag word reaches the installation: the Simulate bit from the command
// line, ModifyConfiguration from the box.
struct FlagsCase
{
    unsigned int simulate;
    bool modifyConfiguration;
    // The expected flag word: 1 for a simulation plus 4 for the ticked box, so both together give
    // 5.
    int flags;
};

// Inherits the fixture for Build and LogText, and runs its test once per FlagsCase.
class InstallFlagsTest : public InstallWizardTest, public testing::WithParamInterface<FlagsCase>
{
};

TEST_P(InstallFlagsTest, SimulateAndTheBoxMakeTheFlags)
{
    const FlagsCase& flags = GetParam();
    Build(SandboxOptions{}, flags.simulate);
    PressNext(wizard.get()); // asks nothing
    // Set before the second Next, which starts the installation once the question is answered.
    wizard->m_modifyConfigCheck->SetValue(flags.modifyConfiguration);
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("Continue Installation?", wxID_YES));
    ASSERT_EQ(wizard->GetCurrentPage(), wizard->m_logPage);

    const std::string log = LogText();
    const bool simulated = log.find("Simulate: This is the end of the simulated installation.") != std::string::npos;
    // This line is logged in a simulation too, so it shows that the step was reached, not that the
    // file changed.
    const bool optionsEdited = log.find("Modifying Sims 4 Options.ini file...") != std::string::npos;
    EXPECT_EQ(simulated, (flags.flags & 1) != 0) << log;
    EXPECT_EQ(optionsEdited, (flags.flags & 4) != 0) << log;

    // What reached the disk.
    const bool realRun = flags.simulate == 0;
    EXPECT_EQ(fs::exists(sandbox->GameDirectory() / "Game" / "Bin" / "d3d11.dll"), realRun);
    const std::string options = ReadFile(sandbox->DocumentsDirectory() / "Options.ini");
    // Compares with 4 instead of testing the bit: with 5 the edit is logged, but Options.ini must
    // stay as it was.
    EXPECT_EQ(options.find("forcedx9 = 0") != std::string::npos, flags.flags == 4) << options;
}

// All four combinations of the two inputs, with flags 0, 1, 4 and 5.
INSTANTIATE_TEST_SUITE_P(Flags, InstallFlagsTest,
                         testing::Values(FlagsCase{0, false, 0}, FlagsCase{1, false, 1}, FlagsCase{0, true, 4},
                                         FlagsCase{1, true, 5}));

TEST_F(InstallWizardTest, MessageTextsAreShownAsWritten)
{
    // Everything that detection looks for is absent, so one press of Next brings up each of the
    // three messages.
    SandboxOptions nothing;
    nothing.gameRegistered = false;
    nothing.gameInstalled = false;
    nothing.gameDocuments = false;
    nothing.direct3DAnswer = DxgiErrorUnsupported;
    Build(nothing);
    ShownMessage direct3D, game, documents;
    // The order matters: the Direct3D question, then the game's folder, then the documents folder.
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage(Direct3DCaption, wxID_YES, &direct3D),
                  ExpectMessage("Can't Find Install Directory", wxID_OK, &game),
                  ExpectMessage("No Docs Dir?", wxID_OK, &documents));
    EXPECT_EQ(Utf8(documents.message),
              "Unable to Determine Sims 4 Documents Directory.\n\nThe installer was unable to find your Sims 4 "
              "documents directory. This is usually at \"[USER_NAME]\\Electronic Arts\\The Sims 4\\\", but that "
              "location doesen't appear to exist.\n\nPlease choose your Sims 4 documents directory before "
              "continuing.");
    EXPECT_TRUE(game.message.StartsWith("Unable to Determine Sins 4 Directory.\n\nThe installer was"));
    EXPECT_TRUE(direct3D.message.StartsWith("Your system does not support Direct3D 11.\n\n"));
    EXPECT_TRUE(direct3D.message.EndsWith("\n\nContinue with installation anyway?"));

    // Detection found nothing, so the fields are filled by hand. Folders with these names need not
    // exist for the question to appear.
    wizard->m_installDirText->SetValue("a");
    wizard->m_documentsDirText->SetValue("b");
    ShownMessage confirm;
    // Answered No, since only the wording is of interest here.
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("Continue Installation?", wxID_NO, &confirm));
    EXPECT_TRUE(confirm.message.EndsWith("Backup your save games and save early and often.\n\n"));
}
} // namespace


namespace
{
// The outcome line of a run says what happened, a simulation's that nothing did.
TEST_F(InstallWizardTest, TheOutcomeLineOfASimulationSaysNothingChanged)
{
    Build({}, 1);
    PressNext(wizard.get()); // the directories page
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("Continue Installation?", wxID_YES));
    ASSERT_EQ(wizard->GetCurrentPage(), wizard->m_logPage);
    EXPECT_TRUE(wizard->m_outcomeText->IsShown());
    EXPECT_EQ(Utf8(wizard->m_outcomeText->GetLabel()), "Simulation complete. Nothing was changed.");
    // Checks the claim of the outcome line against the disk: the game's folder has not received
    // the DLL.
    EXPECT_FALSE(fs::exists(sandbox->GameDirectory() / "Game" / "Bin" / "d3d11.dll"));
}
} // namespace
