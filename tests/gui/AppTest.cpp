// The application object: the command line, the mode choice and the one
// wizard run that follows, ending in Exit().

#include <string>

#include <wx/cmdline.h>

#include "GameSandbox.h"
#include "WizardTesting.h"

namespace
{
// None stays in an AppRun when neither wizard's expectation was invoked, as after cancelling the
// mode dialog.
enum class Wizard { None, Install, Uninstall };

// How the usage text writes a short option: after the first of the parser's
// switch characters, which on Windows is '/'.
std::string ShortOption(char name)
{
#ifdef __WINDOWS__
    // For 'm' this gives "/m", so the usage tests look for "/m, --mode=<str>".
    return {'/', name};
#else
    return {'-', name};
#endif
}

// One row of the decision table: the input, then what must follow. A row with Wizard::None needs
// dialogShown true, since RunApp takes every row without the dialog that isn't Install for an
// uninstall.
struct ModeCase
{
    const char* commandLine;
    bool dialogShown;
    // Rows without the dialog put 0 here; it goes unused, as RunApp then leaves the dialog out of
    // its expectations.
    int answer; // of the mode dialog
    Wizard wizard;
    unsigned int simulate;
};

// What a run was seen to do. The initial values are what remains when a step never happened.
struct AppRun
{
    Wizard wizard = Wizard::None;
    // No row expects 99, so a value that no wizard supplied can't pass for 0 or 1.
    unsigned int simulate = 99;
    ShownMessage dialog;
    // Starts as the opposite of the expected false, which therefore has to come from
    // OnCmdLineParsed.
    bool result = true;
};

// Parses the command line and runs OnCmdLineParsed, answering the mode dialog
// when it is expected and cancelling whichever wizard is run.
// The wizard chosen starts from sandbox's platform.
AppRun RunApp(const GameSandbox& sandbox, const ModeCase& mode)
{
    TestInstaller& app = TheInstaller();
    app.startPlatform = &sandbox.Platform();
    wxCmdLineParser parser(wxString(mode.commandLine));
    app.OnInitCmdLine(parser);
    // The false keeps the parser from showing the usage on an error; 0 means the line parsed.
    EXPECT_EQ(parser.Parse(false), 0);
    // The application object is shared by all tests, so calls counted in earlier runs are cleared
    // first.
    app.exitCalls = 0;

    AppRun run;
    // The callback runs in place of showing the wizard modally, the one moment at which its
    // simulate level can be read here. It writes through a reference into run, which outlives the
    // expectation.
    const ExpectWizard<InstallWizard> install([&](InstallWizard* wizard) {
        run.wizard = Wizard::Install;
        run.simulate = wizard->Simulate();
        return wxID_CANCEL;
    });
    const ExpectWizard<UninstallWizard> uninstall([&](UninstallWizard* wizard) {
        run.wizard = Wizard::Uninstall;
        run.simulate = wizard->Simulate();
        return wxID_CANCEL;
    });
    const ExpectMessage dialog("What's Up?", mode.answer, &run.dialog);

    // wxTEST_DIALOG takes its expectations as written, so each sequence is spelled out.
    if (!mode.dialogShown && mode.wizard == Wizard::Install)
    {
        wxTEST_DIALOG(run.result = app.OnCmdLineParsed(parser), install);
    }
    else if (!mode.dialogShown)
    {
        wxTEST_DIALOG(run.result = app.OnCmdLineParsed(parser), uninstall);
    }
    else if (mode.wizard == Wizard::Install)
    {
        // Expectations are met in the order written: the dialog's answer comes first and leads to
        // the wizard.
        wxTEST_DIALOG(run.result = app.OnCmdLineParsed(parser), dialog, install);
    }
    else if (mode.wizard == Wizard::Uninstall)
    {
        wxTEST_DIALOG(run.result = app.OnCmdLineParsed(parser), dialog, uninstall);
    }
    else
    {
        // With only the dialog listed, a wizard opening after the cancel would fail the test.
        wxTEST_DIALOG(run.result = app.OnCmdLineParsed(parser), dialog);
    }
    app.startPlatform = nullptr; // the sandbox's goes with it
    return run;
}

class ModeChoiceTest : public testing::TestWithParam<ModeCase>
{
protected:
    // GoogleTest makes a new fixture for each row, so each run gets its own sandbox.
    GameSandbox sandbox;
};

TEST_P(ModeChoiceTest, CommandLineAndDialogChooseTheWizard)
{
    const ModeCase& mode = GetParam();
    const AppRun run = RunApp(sandbox, mode);

    EXPECT_EQ(run.wizard, mode.wizard);
    // Without a wizard, simulate still holds its initial 99 and says nothing.
    if (mode.wizard != Wizard::None)
    {
        EXPECT_EQ(run.simulate, mode.simulate);
    }
    EXPECT_FALSE(run.result);
    EXPECT_EQ(TheInstaller().exitCalls, 1) << "every run ends with Exit()";
    // Both pointers must be null again, whichever wizard ran, because the next test uses the same
    // application object.
    EXPECT_EQ(TheInstaller().m_installWizard, nullptr);
    EXPECT_EQ(TheInstaller().m_uninstallWizard, nullptr);
}

// Only the exact lower-case words skip the dialog: "--mode=install" goes straight to the
// installer, while "--mode=Install" and "--mode repair" are asked about like a missing mode.
// Simulation survives the question: "--simulate" answered with wxID_NO gives an uninstall with
// simulate 1.
INSTANTIATE_TEST_SUITE_P(
    DecisionTable, ModeChoiceTest,
    testing::Values(ModeCase{"-m install -s", false, 0, Wizard::Install, 1},
                    ModeCase{"--mode=install", false, 0, Wizard::Install, 0},
                    ModeCase{"--mode uninstall", false, 0, Wizard::Uninstall, 0},
                    ModeCase{"-s -m uninstall", false, 0, Wizard::Uninstall, 1},
                    ModeCase{"", true, wxID_YES, Wizard::Install, 0},
                    ModeCase{"", true, wxID_NO, Wizard::Uninstall, 0},
                    ModeCase{"", true, wxID_CANCEL, Wizard::None, 0},
                    ModeCase{"--mode=Install", true, wxID_YES, Wizard::Install, 0},
                    ModeCase{"--mode repair", true, wxID_NO, Wizard::Uninstall, 0},
                    ModeCase{"--simulate", true, wxID_YES, Wizard::Install, 1},
                    ModeCase{"--simulate", true, wxID_NO, Wizard::Uninstall, 1},
                    ModeCase{"--simulate --mode=UNINSTALL", true, wxID_CANCEL, Wizard::None, 0}));

TEST(ModeDialog, AsksWithThreeButtonsNamedForTheModes)
{
    GameSandbox sandbox;
    // Cancelling ends the run without a wizard; what the dialog showed is recorded all the same.
    const AppRun run = RunApp(sandbox, {"", true, wxID_CANCEL, Wizard::None, 0});
    EXPECT_EQ(Utf8(run.dialog.message),
              "Welcome to the KLEM installation tool!\n\nThis tool can help you install KLEM or uninstall if you "
              "have previously installed KLEM and would like to remove it.\n\nWhat are we doing today?");
    // The mask keeps just the button and icon bits, so this also demands that there is no OK
    // button and no icon, while other style bits may vary.
    EXPECT_EQ(run.dialog.style & (wxYES_NO | wxOK | wxCANCEL | wxICON_MASK), wxYES_NO | wxCANCEL);
    EXPECT_EQ(WrittenLabel(run.dialog.yesLabel), "&Install");
    EXPECT_EQ(WrittenLabel(run.dialog.noLabel), "&Uninstall");
    EXPECT_EQ(WrittenLabel(run.dialog.cancelLabel), "&Cancel");
}

TEST(CommandLine, DeclaresModeAndSimulateAfterTheToolkitsOwnEntries)
{
    // The parser is never run on this text; the test only reads the usage built from its declared
    // options.
    wxCmdLineParser parser(wxString("--help"));
    TheInstaller().OnInitCmdLine(parser);
    const std::string usage = Utf8(parser.GetUsageString());
    const auto help = usage.find("--help");
    const auto mode = usage.find(ShortOption('m') + ", --mode=<str>");
    const auto simulate = usage.find(ShortOption('s') + ", --simulate");
    ASSERT_NE(help, std::string::npos) << usage;
    ASSERT_NE(mode, std::string::npos) << usage;
    ASSERT_NE(simulate, std::string::npos) << usage;
    // Positions in the text stand for the order of declaration.
    EXPECT_LT(help, mode);
    EXPECT_LT(mode, simulate);
    EXPECT_NE(usage.find("Choose the mode the installer runs in."), std::string::npos);
    EXPECT_NE(usage.find("Do a simulated run of the (un)installation."), std::string::npos);
}
} // namespace

namespace
{
TEST(CommandLine, UsageListsTheOptionsOfARunWithoutAWindowAfterTheWizardsOwn)
{
    wxCmdLineParser parser(wxString("--help"));
    TheInstaller().OnInitCmdLine(parser);
    const std::string usage = Utf8(parser.GetUsageString());
    // Searching starts at the entry for simulate, beyond the summary line, and moves on with each
    // option found.
    std::size_t previous = usage.find(ShortOption('s') + ", --simulate");
    ASSERT_NE(previous, std::string::npos) << usage;
    for (const char* const option : {"--unattended", "--game-dir=<str>", "--documents-dir=<str>", "--keep-options",
                                     "--yes", "--log=<str>"})
    {
        // Each listed after the one before it (the summary line at the top names them too).
        const std::size_t at = usage.find(option, previous);
        ASSERT_NE(at, std::string::npos) << option << "\n" << usage;
        previous = at;
    }
}

TEST(CommandLine, AnOptionOfARunWithoutAWindowEndsTheWizardsRunWithTheUsage)
{
    GameSandbox sandbox;
    // None of these lines contains --unattended, yet each has an option belonging to such a run.
    for (const char* const commandLine :
         {"--mode install --keep-options", "--game-dir somewhere", "--yes", "--log=x.txt", "--documents-dir d"})
    {
        SCOPED_TRACE(commandLine);
        TestInstaller& app = TheInstaller();
        wxCmdLineParser parser{wxString(commandLine)};
        app.OnInitCmdLine(parser);
        // The parser itself accepts the options, so the refusal must come from OnCmdLineParsed.
        ASSERT_EQ(parser.Parse(false), 0);
        app.exitCalls = 0;
        // No dialog and no wizard: an unexpected one fails the test.
        EXPECT_FALSE(app.OnCmdLineParsed(parser));
        // Unlike a run that reaches the mode choice, which calls Exit() once, this one ends
        // through the false result alone.
        EXPECT_EQ(app.exitCalls, 0);
    }
}
} // namespace
