// Behaviour of the uninstall wizard of its own: its pages, and the simulate
// value handed to the removal.

#include <filesystem>
#include <memory>
#include <string>

#include "GameSandbox.h"
#include "WizardTesting.h"

namespace fs = std::filesystem;

namespace
{
// Build is called by each test instead of running in SetUp, because the simulate value has to be
// known when the wizard is made.
class UninstallWizardTest : public testing::Test
{
protected:
    void Build(unsigned int simulate)
    {
        sandbox = std::make_unique<GameSandbox>();
        // What an installation left behind.
        // The payload's own DLL: the mod's, by its bytes.
        WriteFile(sandbox->GameDirectory() / "Game" / "Bin" / "d3d11.dll", ReadFile(sandbox->Payload() / "d3d11.dll"));
        WriteFile(sandbox->DocumentsDirectory() / "Mods" / "KLEM Mod" / "KLEM.package", "package");
        WriteFile(sandbox->DocumentsDirectory() / "KLEM" / "Settings.ini", "[KLEM]");
        // The wizard gets the platform of the sandbox just made, so the sandbox has to come first.
        wizard = std::make_unique<TestUninstallWizard>(sandbox->Platform(), simulate);
        // Shows the first page directly, without running the wizard as a modal dialog. Detection
        // has not run yet at this point, so a test can still change the sandbox before its first
        // Next.
        wizard->ShowPage(wizard->m_pages[0]);
    }

    // Declared before the wizard and so destroyed after it: the wizard was handed this sandbox's
    // platform.
    std::unique_ptr<GameSandbox> sandbox;
    std::unique_ptr<TestUninstallWizard> wizard;
};

TEST_F(UninstallWizardTest, PagesAreChainedInOrder)
{
    Build(0);
    ASSERT_EQ(wizard->m_pages.size(), 3u);
    EXPECT_EQ(wizard->m_directoriesPage, wizard->m_pages[1]);
    EXPECT_EQ(wizard->m_logPage, wizard->m_pages[2]);
    EXPECT_EQ(wizard->m_pages[0]->GetPrev(), nullptr);
    EXPECT_EQ(wizard->m_pages[2]->GetNext(), nullptr);
    // With three pages this checks the pairs (0, 1) and (1, 2) in both directions. Together with
    // the null ends above it fixes the whole chain.
    for (std::size_t i = 1; i < wizard->m_pages.size(); ++i)
    {
        EXPECT_EQ(wizard->m_pages[i - 1]->GetNext(), wizard->m_pages[i]);
        EXPECT_EQ(wizard->m_pages[i]->GetPrev(), wizard->m_pages[i - 1]);
    }
    EXPECT_EQ(Utf8(wizard->GetTitle()), "Uninstall Wizard");
}

class UninstallSimulateTest : public UninstallWizardTest, public testing::WithParamInterface<unsigned int>
{
};

TEST_P(UninstallSimulateTest, SimulateValueReachesTheRemoval)
{
    const unsigned int simulate = GetParam();
    Build(simulate);
    PressNext(wizard.get()); // asks nothing
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("Ready to Uninstall?", wxID_YES));
    ASSERT_EQ(wizard->GetCurrentPage(), wizard->m_logPage);

    const std::string log = Utf8(wizard->m_logWidget->ToText());
    const bool simulated =
        log.find("Simulate: This is the end of the simulated uninstallation.") != std::string::npos;
    // One comparison serves both parameters: with 1 the closing line of a simulation must be in
    // the log, with 0 it must be missing.
    EXPECT_EQ(simulated, simulate == 1) << log;
    // The same pattern for the files: a simulated run leaves all three in place, a real one
    // removes them.
    EXPECT_EQ(fs::exists(sandbox->GameDirectory() / "Game" / "Bin" / "d3d11.dll"), simulate == 1);
    EXPECT_EQ(fs::exists(sandbox->DocumentsDirectory() / "Mods" / "KLEM Mod"), simulate == 1);
    EXPECT_EQ(fs::exists(sandbox->DocumentsDirectory() / "KLEM"), simulate == 1);
}

INSTANTIATE_TEST_SUITE_P(Simulate, UninstallSimulateTest, testing::Values(0u, 1u));

TEST_F(UninstallWizardTest, MessageTextsAreShownAsWritten)
{
    Build(0);
    // Both detections have to fail for both messages to come. The game is unregistered and its
    // folder deleted as well, so neither the registry nor the disk leads to it.
    fs::remove_all(sandbox->DocumentsDirectory());
    sandbox->UnregisterGame();
    fs::remove_all(sandbox->GameDirectory());
    ShownMessage game, documents;
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("Can't Find Install Directory", wxID_OK, &game),
                  ExpectMessage("No Docs Dir?", wxID_OK, &documents));
    EXPECT_TRUE(game.message.StartsWith("Unable to Determine Sins 4 Directory.\n\nThe uninstaller was"));
    // Compared character for character, spelling and line breaks included, so a change of wording
    // in the wizard has to be made here too.
    EXPECT_EQ(Utf8(documents.message),
              "Unable to Determine Sims 4 Documents Directory.\n\nThe uninstaller was unable to find your Sims 4 "
              "documents directory. This is usually at \"[USER_NAME]\\Electronic Arts\\The Sims 4\\\", but that "
              "location doesen't appear to exist. Please choose your Sims 4 documents directory before "
              "continuing.");

    ShownMessage incomplete;
    // The failed detections left both fields empty, so Next stops at the incomplete form and does
    // not reach the final question.
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("Form Incomplete", wxID_OK, &incomplete));
    EXPECT_EQ(Utf8(incomplete.message),
              "Please choose your Sims 4 installation directory and Sims 4 documents directories before continuing.");

    // Two texts that name no real directory are enough to pass the form check, which shows that it
    // asks for filled fields and not for valid folders. The No below keeps a real removal from
    // starting with them.
    wizard->m_installDirText->SetValue("a");
    wizard->m_documentsDirText->SetValue("b");
    ShownMessage confirm;
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage("Ready to Uninstall?", wxID_NO, &confirm));
    EXPECT_EQ(Utf8(confirm.message), "Ready to uninstall. Click \"yes\" to proceed with the specified directories.");
}
} // namespace
