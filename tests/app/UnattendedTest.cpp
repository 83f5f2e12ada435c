// The run without a window: its command line, and whole runs on real trees
// with the platform's answers set by the test. No toolkit is involved.

#include <gtest/gtest.h>

#include <sstream>

#include "CommandLineOptions.h"
#include "ConsoleLogger.h"
#include "FakePlatform.h"
#include "LogText.h"
#include "TempDir.h"
#include "TreeSnapshot.h"
#include "UnattendedCommandLine.h"
#include "UnattendedRun.h"
#include "Utf16Bytes.h"

using namespace engine;

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

namespace
{
// ---------------------------------------------------------------------------
// The command line.

TEST(UnattendedCommandLine, OnlyAnUnattendedSwitchBeforeTheEndOfOptionsAsksForIt)
{
    EXPECT_TRUE(IsUnattendedRun({"--unattended"}));
    EXPECT_TRUE(IsUnattendedRun({"-m", "install", "--unattended", "-s"}));
    EXPECT_FALSE(IsUnattendedRun({}));
    EXPECT_FALSE(IsUnattendedRun({"-m", "install", "--simulate"}));
    // After "--" the word is a plain argument, and with "=1" attached it is no longer the switch,
    // so a search for the text anywhere in the arguments would fail here.
    EXPECT_FALSE(IsUnattendedRun({"--", "--unattended"}));
    EXPECT_FALSE(IsUnattendedRun({"--unattended=1"}));
}

TEST(UnattendedCommandLine, EveryOptionIsReadInEachSpellingTheWizardAccepts)
{
    // Each row gives the same settings; they differ in the order, in long or short names, and in
    // the value standing as the next argument or after "=". An option added here belongs in every
    // row, since one set of checks serves them all.
    const std::vector<Arguments> spellings = {
        {"--unattended", "--mode", "uninstall", "--simulate", "--game-dir", "G dir", "--documents-dir", "D",
         "--keep-options", "--yes", "--log", "L.txt"},
        {"-s", "--log=L.txt", "--yes", "--mode=uninstall", "--documents-dir=D", "--keep-options", "--game-dir=G dir",
         "--unattended"},
        {"--unattended", "-m", "uninstall", "-s", "--game-dir", "G dir", "--documents-dir", "D", "--keep-options",
         "--yes", "--log", "L.txt"},
        {"--unattended", "-m=uninstall", "-s", "--game-dir", "G dir", "--documents-dir", "D", "--keep-options", "--yes",
         "--log", "L.txt"},
    };
    for (const Arguments& arguments : spellings)
    {
        // The second argument differs in every row ("--mode", "--log=L.txt", "-m",
        // "-m=uninstall"), so it tells which one failed.
        SCOPED_TRACE(arguments[1]);
        const UnattendedCommand command = ParseUnattendedCommandLine(arguments);
        ASSERT_EQ(command.kind, UnattendedCommand::Kind::Run) << command.error;
        const UnattendedSettings& settings = command.settings;
        EXPECT_EQ(settings.mode, UnattendedSettings::Mode::Uninstall);
        EXPECT_TRUE(settings.simulate);
        EXPECT_EQ(settings.gameDirectory, fs::path("G dir"));
        EXPECT_EQ(settings.documentsDirectory, fs::path("D"));
        EXPECT_TRUE(settings.keepOptions);
        EXPECT_TRUE(settings.yes);
        EXPECT_EQ(settings.logFile, fs::path("L.txt"));
    }

    const UnattendedCommand defaults = ParseUnattendedCommandLine({"--unattended", "--mode", "install"});
    ASSERT_EQ(defaults.kind, UnattendedCommand::Kind::Run);
    EXPECT_EQ(defaults.settings.mode, UnattendedSettings::Mode::Install);
    EXPECT_FALSE(defaults.settings.simulate || defaults.settings.keepOptions || defaults.settings.yes);
    // These three are tested for holding a value at all: an option left out must stay unset, not
    // become an empty path, so that detection can take its place.
    EXPECT_FALSE(defaults.settings.gameDirectory || defaults.settings.documentsDirectory || defaults.settings.logFile);
}

TEST(UnattendedCommandLine, WhatIsWrongIsSaidInOneLine)
{
    // Each text is compared whole, so changing a message means changing its row. "Install" fails
    // because modes are case-sensitive, and "--game-dir=" because an empty value counts as none.
    // In the last row --log takes the word --unattended as its value, which leaves the command
    // line without the switch.
    const struct
    {
        Arguments arguments;
        const char* error;
    } rows[] = {
        {{"--unattended"}, "--unattended needs --mode install or --mode uninstall."},
        {{"--unattended", "--mode", "Install"},
         "Unknown mode \"Install\": --unattended needs --mode install or --mode uninstall."},
        {{"--unattended", "--mode"}, "The option --mode needs a value."},
        {{"--unattended", "-m", "install", "--game-dir="}, "The option --game-dir needs a value."},
        {{"--unattended", "-m", "install", "--bogus"}, "Unknown option \"--bogus\"."},
        {{"--unattended", "-m", "install", "--verbose"}, "Unknown option \"--verbose\"."},
        {{"--unattended", "-m", "install", "here"}, "Unexpected argument \"here\"."},
        {{"--unattended", "-m", "install", "--", "x"}, "Unexpected argument \"--\"."},
        {{"--unattended", "-m", "install", "--mode=uninstall"}, "The option --mode is given more than once."},
        {{"--unattended", "-m", "install", "--simulate=yes"}, "The option --simulate takes no value."},
        {{"--log", "--unattended", "-m", "install"},
         "This command line is not one for a run without a window: --unattended is missing."},
    };
    for (const auto& row : rows)
    {
        const UnattendedCommand command = ParseUnattendedCommandLine(row.arguments);
        EXPECT_EQ(command.kind, UnattendedCommand::Kind::Error) << row.error;
        EXPECT_EQ(command.error, row.error);

        // The same arguments then go through the whole entry point, where the parser's error must
        // come out on the error stream alone, with its prefix and the hint at the help, and leave
        // standard output empty for whoever reads the log from it.
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(RunUnattended(FakePlatform(), row.arguments, out, errors), BadUsage) << row.error;
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(errors.str(), std::string("error: ") + row.error +
                                    "\nRun KLEMInstaller --unattended --help to see the options.\n");
    }
}

TEST(UnattendedCommandLine, HelpDescribesEveryOptionOnStandardOutput)
{
    // The second command line has the mode "x", which is an error in a run; asking for help comes
    // before that check, so it still prints the help and ends with the status of success.
    for (const Arguments& arguments : {Arguments{"--unattended", "--help"}, Arguments{"-h", "--unattended", "-m", "x"}})
    {
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(RunUnattended(FakePlatform(), arguments, out, errors), ProcedureCompleted);
        EXPECT_EQ(errors.str(), "");
        const std::string help = out.str();
        EXPECT_EQ(help, UnattendedHelp());
        for (const CommandLineOption& option : CommandLineOptions)
        {
            // Rebuilds the name column from the option table: short name "m" and long name "mode"
            // give "-m, --mode", then the value's name. An empty short name leaves the long one
            // alone, and a null value name marks a switch.
            std::string names = std::string("--") + option.longName;
            if (*option.shortName)
                names = std::string("-") + option.shortName + ", " + names;
            if (option.valueName)
                names += std::string(" ") + option.valueName;
            // The two spaces on each side make the match cover the whole column, so a name that
            // only begins another option's name is not taken for it.
            EXPECT_NE(help.find("  " + names + "  "), std::string::npos) << names << "\n" << help;
            // The description's first words follow, whatever the wrapping.
            const std::string start = std::string(option.description).substr(0, 20);
            EXPECT_NE(help.find(start), std::string::npos) << start;
        }
        EXPECT_NE(help.find("-h, --help"), std::string::npos);
        for (const std::string& line : {std::string("info:"), std::string("warning:"), std::string("error:"),
                                        std::string("simulate:")})
            EXPECT_NE(help.find(line), std::string::npos) << line;
    }
}

TEST(UnattendedCommandLine, HelpFitsATerminal)
{
    std::istringstream help(UnattendedHelp());
    // The size is in bytes, so a character outside ASCII would count as more than one column.
    for (std::string line; std::getline(help, line);)
        EXPECT_LE(line.size(), 79u) << line;
}

// ---------------------------------------------------------------------------
// Whole runs.

// A game found through the registry on drive C:, a documents folder, a
// payload in the working directory and a system d3d11.dll, all answered by a
// fake platform over real folders.
class UnattendedRunTest : public testing::Test
{
protected:
    // root is made canonical so that a symbolic link in the temporary folder's path cannot give
    // one folder two spellings in the comparisons. previousDirectory is read here, before the body
    // moves the process into payload.
    UnattendedRunTest()
        : root(fs::canonical(temp.path())), game(root / "c" / "The Sims 4"),
          documents(root / "Documents" / "Electronic Arts" / "The Sims 4"), payload(root / "payload"),
          previousDirectory(fs::current_path())
    {
        // One bit stands for each drive letter, with A the lowest: 'C' - 'A' is 2, so the mask is
        // 1 << 2 = 4, drive C alone.
        platform.driveMask = 1u << ('C' - 'A');
        platform.driveRoots['C'] = root / "c";
        platform.registryData = Utf16Bytes(u"C:\\The Sims 4");
        game = platform.HostPath(fs::u8path("C:\\The Sims 4")); // spelled as detection spells it
        WriteFile(game / "Game" / "Bin" / "TS4_x64.exe", "MZ");

        platform.documents = root / "Documents";
        fs::create_directories(documents / "Mods");
        // Starts at 1 so that both outcomes show: an installation's edit turns it to 0, and a run
        // that keeps the options leaves the 1.
        WriteFile(documents / "Options.ini", "[options]\nforcedx9 = 1\n");

        platform.systemDirectory = root / "system32";
        // Both numbers are 0, for a library that loads and a device call that succeeds, so the
        // Direct3D 11 check passes until a test calls SetDirect3DAnswer.
        platform.modules[root / "system32" / "d3d11.dll"] = {0, {"D3D11CreateDevice"}, 0};

        WriteFile(payload / "d3d11.dll", "MZ mod");
        WriteFile(payload / "d3d11.pdb", "symbols");
        WriteFile(payload / "KLEM" / "Settings.ini", "payload settings");
        WriteFile(payload / "KLEM Mod" / "klem.package", "package");
        // The payload's library has an entry of its own, apart from the system's, so that a test
        // can make one fail to load while the other still answers.
        platform.modules[payload / "d3d11.dll"] = {};
        // The working directory belongs to the whole process, not to this object, which is why the
        // destructor has to put it back for the tests that follow.
        fs::current_path(payload);
    }
    // This body runs before the members are destroyed, so the process has already left payload
    // when temp goes; Windows does not remove a folder that is some process's working directory.
    ~UnattendedRunTest() override { fs::current_path(previousDirectory); }

    struct Outcome
    {
        int status;
        std::vector<std::string> lines; // of standard output
        std::string errors;
    };

    // Puts --unattended first, so that tests name only the other options, and cuts standard output
    // into lines without their line breaks. The platform is used as the test has set it up, and
    // what one run changes on disk is there for the next.
    Outcome Run(Arguments arguments) const
    {
        arguments.insert(arguments.begin(), "--unattended");
        std::ostringstream out;
        std::ostringstream errors;
        const int status = RunUnattended(platform, arguments, out, errors);
        Outcome outcome{status, {}, errors.str()};
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            outcome.lines.push_back(line);
        return outcome;
    }

    // Changes only the device call's result; the library still loads and still has its export, so
    // the check reaches the call and reads this answer.
    void SetDirect3DAnswer(std::int32_t result)
    {
        platform.modules[root / "system32" / "d3d11.dll"].createDeviceResult = result;
    }

    // Compares whole lines, level prefix included, at any place in the output; a part of a line
    // does not match.
    static bool Has(const Outcome& outcome, const std::string& line)
    {
        return std::find(outcome.lines.begin(), outcome.lines.end(), line) != outcome.lines.end();
    }

    // The game and documents folders, which a stopped run leaves as they were.
    std::map<std::string, std::string> Installation() const { return Snapshot(root / "c"); }
    std::map<std::string, std::string> Documents() const { return Snapshot(root / "Documents"); }

    // The order of these members matters: they are constructed from the top, root is read from
    // temp, and the folders below are built from root. Destruction goes the other way, so temp
    // outlasts them all.
    TempDir temp;
    FakePlatform platform;
    const fs::path root;
    // Not const, unlike its neighbours: the constructor's body replaces the first value with the
    // spelling HostPath gives, which is the one the log lines are compared with.
    fs::path game;
    const fs::path documents, payload;
    const fs::path previousDirectory;
};

// The value has its top bit set and does not fit a positive 32-bit number: the cast makes it
// -2005270524, and a negative HRESULT means failure.
const std::int32_t Unsupported = static_cast<std::int32_t>(0x887A0004);
const char* const InstallationComplete = "info: Installation complete. Looks like everything worked ok.";

TEST_F(UnattendedRunTest, AnInstallationLogsEveryMessageWithItsLevelAndEditsTheOptions)
{
    const Outcome outcome = Run({"--mode", "install"});
    EXPECT_EQ(outcome.status, ProcedureCompleted) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    ASSERT_FALSE(outcome.lines.empty());
    EXPECT_EQ(outcome.lines.front(), "info: Sims 4 Install Dir: " + Text(game));
    EXPECT_TRUE(Has(outcome, "info: Modifying Sims 4 Options.ini file..."));
    EXPECT_EQ(outcome.lines.back(), InstallationComplete);
    EXPECT_EQ(ReadFile(documents / "Options.ini"), "[options]\nforcedx9 = 0\n");
    EXPECT_TRUE(fs::exists(game / "Game" / "Bin" / "d3d11.dll"));
    // rfind with position 0 looks only at the start of the line. Warnings may occur in a good
    // installation, while an error or a simulated step may not.
    for (const std::string& line : outcome.lines)
        EXPECT_TRUE(line.rfind("info: ", 0) == 0 || line.rfind("warning: ", 0) == 0) << line;
}

TEST_F(UnattendedRunTest, KeepOptionsLeavesOptionsIniUntouched)
{
    const Outcome outcome = Run({"--mode", "install", "--keep-options"});
    EXPECT_EQ(outcome.status, ProcedureCompleted);
    EXPECT_FALSE(Has(outcome, "info: Modifying Sims 4 Options.ini file..."));
    EXPECT_EQ(ReadFile(documents / "Options.ini"), "[options]\nforcedx9 = 1\n");
    // A backup would show that the edit had begun, so its absence is checked beside the unchanged
    // text.
    EXPECT_FALSE(fs::exists(documents / "Options.ini.backup"));
    EXPECT_TRUE(fs::exists(game / "Game" / "Bin" / "d3d11.dll"));
}

TEST_F(UnattendedRunTest, SimulateChangesNothingAndSaysWhatWouldBeDone)
{
    for (const char* mode : {"install", "uninstall"})
    {
        SCOPED_TRACE(mode);
        // What is simulated is removing what an installation put in place.
        if (std::string(mode) == "uninstall")
            ASSERT_EQ(Run({"--mode", "install"}).status, ProcedureCompleted);
        // Taken inside the loop, after the real installation that the uninstall round makes first,
        // so that the comparison covers the simulated run alone.
        const auto before = Snapshot(root);
        const Outcome outcome = Run({"--simulate", "--mode", mode});
        EXPECT_EQ(outcome.status, ProcedureCompleted);
        EXPECT_EQ(Snapshot(root), before);
        ASSERT_FALSE(outcome.lines.empty());
        // The word comes twice because the logger's level prefix stands before a message that
        // itself begins with "Simulate:". Only the beginning is compared, so that one expectation
        // serves both modes.
        EXPECT_EQ(outcome.lines.back().rfind("simulate: Simulate: This is the end of the simulated", 0), 0u)
            << outcome.lines.back();
    }
}

TEST_F(UnattendedRunTest, WithoutDirect3D11TheRunStopsUnlessYesIsGiven)
{
    // The answer stays set for all three runs, which build on each other: the first must leave the
    // tree unchanged, the second installs despite it, and the last needs what the second put in
    // place.
    SetDirect3DAnswer(Unsupported);
    const auto before = Snapshot(root);
    const Outcome stopped = Run({"--mode", "install"});
    EXPECT_EQ(stopped.status, ProcedureFailed);
    EXPECT_EQ(stopped.lines, std::vector<std::string>{
                                 "error: Your system does not support Direct3D 11, which this version of KLEM needs. "
                                 "Stopping; run again with --yes to install anyway."});
    EXPECT_EQ(Snapshot(root), before);

    const Outcome goneOn = Run({"--mode", "install", "--yes"});
    EXPECT_EQ(goneOn.status, ProcedureCompleted);
    ASSERT_FALSE(goneOn.lines.empty());
    EXPECT_EQ(goneOn.lines.front(), "warning: Your system does not support Direct3D 11; installing anyway (--yes).");
    EXPECT_EQ(goneOn.lines.back(), InstallationComplete);

    // Removing the mod needs no Direct3D 11.
    EXPECT_EQ(Run({"--mode", "uninstall"}).status, ProcedureCompleted);
}

TEST_F(UnattendedRunTest, DirectoriesThatCannotBeFoundAreBadUsageAndBothAreReported)
{
    platform.registryData.reset();
    platform.documents.reset(); // the engine raises: no documents folder at all
    const auto before = Snapshot(root);
    const Outcome outcome = Run({"--mode", "uninstall"});
    EXPECT_EQ(outcome.status, BadUsage);
    // The documents folder accounts for two lines: the text the engine raised, then the advice
    // naming the option. Failing to find the game does not end the run early, or the last two
    // lines would be lacking.
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{
                                 "error: Unable to determine your Sims 4 installation directory; give it with "
                                 "--game-dir.",
                                 "error: Unable to determine current user's documents directory",
                                 "error: Unable to determine your Sims 4 documents directory; give it with "
                                 "--documents-dir."}));
    EXPECT_EQ(Snapshot(root), before);

    // Given instead, they are taken without detection.
    const Outcome given =
        Run({"--mode", "install", "--game-dir", Text(game), "--documents-dir", Text(documents), "--keep-options"});
    EXPECT_EQ(given.status, ProcedureCompleted);
    EXPECT_EQ(given.lines.front(), "info: Sims 4 Install Dir: " + Text(game));
}

TEST_F(UnattendedRunTest, AGivenDirectoryThatIsNotThereIsBadUsageEvenWithYes)
{
    const fs::path missing = root / "nowhere";
    const auto before = Snapshot(root);
    // The first command line has --yes and the second has not, yet both must end as bad usage:
    // --yes accepts a folder that looks wrong, not one that is missing. Each gives one bad folder
    // and leaves the other to detection, hence the single line expected.
    for (const Arguments& arguments : {Arguments{"--mode", "install", "--game-dir", Text(missing), "--yes"},
                                       Arguments{"--mode", "uninstall", "--documents-dir", Text(missing)}})
    {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.status, BadUsage);
        ASSERT_EQ(outcome.lines.size(), 1u);
        EXPECT_NE(outcome.lines[0].find("\"" + Text(missing) + "\" does not exist."), std::string::npos)
            << outcome.lines[0];
    }
    EXPECT_EQ(Snapshot(root), before);
}

TEST_F(UnattendedRunTest, AGivenDirectoryThatDoesNotLookRightStopsTheRunUnlessYesIsGiven)
{
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    const auto before = Snapshot(root);
    // The folder exists but is empty, so the run gets past the check for existence and stops at
    // the check of its contents, with the status of a failed run and not of bad usage.
    const Outcome stopped = Run({"--mode", "install", "--game-dir", Text(elsewhere)});
    EXPECT_EQ(stopped.status, ProcedureFailed);
    EXPECT_EQ(stopped.lines, std::vector<std::string>{"error: \"" + Text(elsewhere) +
                                                      "\" does not appear to be a valid Sims 4 installation "
                                                      "directory. Stopping; run again with --yes to use it anyway."});
    EXPECT_EQ(Snapshot(root), before);

    // The run goes on to its end, but that folder has no Options.ini to edit:
    // the error logged for it makes the status 1.
    const Outcome goneOn = Run({"--mode", "install", "--documents-dir", Text(elsewhere), "--yes"});
    EXPECT_EQ(goneOn.status, ProcedureFailed);
    EXPECT_EQ(goneOn.lines.back(), "info: Installation complete, but with the errors above: the mod may not load "
                                   "until they are fixed.");
    EXPECT_EQ(goneOn.lines.front(), "warning: \"" + Text(elsewhere) +
                                        "\" does not appear to be a valid Sims 4 documents directory; using it "
                                        "anyway (--yes).");
    // The folder was empty before, so this file shows that the run really worked in it after the
    // warning.
    EXPECT_TRUE(fs::exists(elsewhere / "KLEM" / "Companion.ini"));
}

TEST_F(UnattendedRunTest, TheRunningGameFailsTheRunBeforeAnythingChanges)
{
    // Nothing is installed in the uninstall round, and such a run would otherwise fail at its
    // first removal. The single line expected in both rounds therefore also shows that this check
    // comes before the procedure's work.
    for (const char* mode : {"install", "uninstall"})
    {
        SCOPED_TRACE(mode);
        // This is not the TS4_x64.exe that the fixture writes, and no file of this name is on the
        // disk: the check has to go by the running programs, and to know the game by this
        // executable too.
        platform.runningPrograms = {game / "Game" / "Bin" / "TS4_DX9_x64.exe"};
        const auto before = Snapshot(root);
        const Outcome outcome = Run({"--mode", mode});
        EXPECT_EQ(outcome.status, ProcedureFailed);
        EXPECT_EQ(outcome.lines, std::vector<std::string>{
                                     "error: The Sims 4 is running. Close the game, then run the installer again."});
        EXPECT_EQ(Snapshot(root), before);
    }
}

TEST_F(UnattendedRunTest, ARunningWineFailsTheRunBeforeAnythingChanges)
{
    for (const char* mode : {"install", "uninstall"})
    {
        SCOPED_TRACE(mode);
        platform.wineOverride = platform::WineDllOverride{};
        platform.wineServerRunning = true;
        const auto before = Snapshot(root);
        const Outcome outcome = Run({"--mode", mode});
        EXPECT_EQ(outcome.status, ProcedureFailed);
        EXPECT_EQ(outcome.lines, std::vector<std::string>{"error: Wine is still running in the game's prefix. Close "
                                                          "the game and Steam (or run wineserver -k), then run the "
                                                          "installer again."});
        EXPECT_EQ(Snapshot(root), before);
        // The override is set through the platform, not in the folders compared above, so a write
        // of it has to be looked for in the fake's own count.
        EXPECT_EQ(platform.calls.wineOverrideWrites, 0);
    }
}

TEST_F(UnattendedRunTest, AProcedureThatFailsEndsWithStatusOne)
{
    // Only the payload's library fails to load. The system's still answers, so the run passes the
    // Direct3D 11 check and fails inside the installation itself.
    platform.modules[payload / "d3d11.dll"].errorCode = 193;
    const Outcome install = Run({"--mode", "install"});
    EXPECT_EQ(install.status, ProcedureFailed);
    // Guards the index below: the size is unsigned, so with one line, 1 - 2 would wrap round to a
    // huge position instead of going negative.
    ASSERT_GE(install.lines.size(), 2u);
    EXPECT_EQ(install.lines[install.lines.size() - 2], "error: Installer failed!: Unable to load the KLEM DLL");

    // Nothing installed: the uninstallation fails at its first removal.
    const Outcome uninstall = Run({"--mode", "uninstall"});
    EXPECT_EQ(uninstall.status, ProcedureFailed);
    EXPECT_EQ(uninstall.lines.back(), "info: Further Information: Install Dir Valid? Yes. Docs Dir Valid? Yes.");
}

TEST_F(UnattendedRunTest, InstallThenUninstallLeavesTheGameAsItWas)
{
    // Covers the game's drive only; what the two runs leave under the documents folder is not part
    // of this comparison.
    const auto installation = Installation();
    ASSERT_EQ(Run({"--mode", "install"}).status, ProcedureCompleted);
    const Outcome outcome = Run({"--mode", "uninstall"});
    EXPECT_EQ(outcome.status, ProcedureCompleted);
    EXPECT_EQ(outcome.lines.back(), "info: Uninstallation complete. Thanks for trying KLEM.");
    EXPECT_EQ(Installation(), installation);
}

TEST_F(UnattendedRunTest, TheLogFileHoldsTheLogAsTheLogPanelSavesIt)
{
    const fs::path file = root / "logs" / "install log.txt";
    fs::create_directories(file.parent_path());
    WriteFile(file, "an older log, longer than the new one will be, so that truncation shows"
                    + std::string(100000, '.'));
    // Together with --yes this makes the log begin with a warning, so the file is checked with
    // more than one level in it.
    SetDirect3DAnswer(Unsupported);
    const Outcome outcome = Run({"--mode", "install", "--yes", "--log", Text(file)});
    ASSERT_EQ(outcome.status, ProcedureCompleted);

    // Every message was one line; the file holds them without prefixes.
    std::string expected;
    // The expected text is built by the class that keeps the panel's plain text: the first message
    // goes in as it is and each later one after a "\n", which is why no line break ends the file.
    PlainLogText plain;
    for (const std::string& line : outcome.lines)
    {
        // The first ": " ends the level; later ones belong to the message, as in "info: Sims 4
        // Install Dir: ...". For "warning: Your system" it is at 7, so the level is the first 7
        // characters and the message starts at 9.
        const auto prefix = line.find(": ");
        ASSERT_NE(prefix, std::string::npos);
        const std::string level = line.substr(0, prefix);
        // The level has to be handed back because it decides about empty messages: after the first
        // message, an empty one at Info adds nothing, while at the other levels it adds a line.
        expected += plain.Continue(level == "warning" ? LogLevel::Warning
                                   : level == "error" ? LogLevel::Error
                                   : level == "simulate" ? LogLevel::Simulation
                                                         : LogLevel::Info,
                                   line.substr(prefix + 2));
    }
    EXPECT_EQ(ReadFile(file), expected);
    // A check against fixed text, since the expectation is itself computed: it shows that the
    // level was cut off and that the warning came first.
    EXPECT_EQ(expected.substr(0, 15), "Your system doe");
    EXPECT_EQ(expected.back(), '.') << "no line break after the last line";
}

TEST_F(UnattendedRunTest, ALogFileThatCannotBeWrittenIsBadUsageBeforeAnythingRuns)
{
    // A folder cannot be opened as a file for writing whatever rights the account has, so the
    // failure does not depend on who runs the test.
    const fs::path folder = root / "a folder";
    fs::create_directories(folder);
    const auto before = Snapshot(root);
    const Outcome outcome = Run({"--mode", "install", "--log", Text(folder)});
    EXPECT_EQ(outcome.status, BadUsage);
    EXPECT_TRUE(outcome.lines.empty());
    // This goes to the error stream, unlike the complaints about the game and documents folders,
    // which are log lines on standard output: here the log has not begun.
    EXPECT_EQ(outcome.errors, "error: The log file \"" + Text(folder) + "\" cannot be written.\n");
    EXPECT_EQ(Snapshot(root), before);
}

// ---------------------------------------------------------------------------
// The console logger.

TEST(ConsoleLoggerTest, EachMessageIsOneLineAfterItsLevel)
{
    std::ostringstream out;
    ConsoleLogger log(out);
    log.LogInfo("plain");
    log.LogWarning("two\nlines");
    // Each line break character becomes a space of its own, so "\r\n" leaves two spaces. The
    // console does not collapse them as the plain text of the panel does.
    log.LogError("a failure's own text\r\nwith a Windows line break");
    log.LogSimulation("Simulate: std::filesystem::remove");
    // An empty message still prints its prefix here, whereas PlainLogText drops an empty Info
    // message that is not the first.
    log.LogInfo("");
    EXPECT_EQ(out.str(), "info: plain\n"
                         "warning: two lines\n"
                         "error: a failure's own text  with a Windows line break\n"
                         "simulate: Simulate: std::filesystem::remove\n"
                         "info: \n");
}
} // namespace

namespace
{
// The options file cannot be edited: the installation logs the error and goes
// on to its end, and the run says by its status that the job is not done.
TEST_F(UnattendedRunTest, AnErrorTheProcedureWentOnPastEndsWithStatusOne)
{
    // Replaces all permissions with reading only, the owner's right to write included. The test
    // relies on an account that file permissions bind, which the superuser on Unix systems is not.
    fs::permissions(documents / "Options.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Outcome install = Run({"--mode", "install"});
    EXPECT_EQ(install.status, ProcedureFailed);
    // Looked for anywhere in the output, because the installation goes on and logs more lines
    // after it.
    EXPECT_NE(std::find(install.lines.begin(), install.lines.end(),
                        "error: Unable to modify configuration file \"" + Text(documents / "Options.ini") +
                            "\": unable to open file."),
              install.lines.end());
    EXPECT_EQ(install.lines.back(), "info: Installation complete, but with the errors above: the mod may not load "
                                    "until they are fixed.");

    // Without the edit there is no error, and the same run completes.
    EXPECT_EQ(ReadFile(documents / "Options.ini"), "[options]\nforcedx9 = 1\n");
    // Options.ini is still read-only at this point, so completing shows that --keep-options never
    // needs to write it.
    EXPECT_EQ(Run({"--mode", "install", "--keep-options"}).status, ProcedureCompleted);
    // The status is 1 although the procedure reached its end, so the help has to name this case
    // among the meanings of that status.
    EXPECT_NE(UnattendedHelp().find("logged an error that it went on past"), std::string::npos);
}
} // namespace
