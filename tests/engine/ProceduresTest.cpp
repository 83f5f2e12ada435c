#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include <system_error>

#include "ProcedureSandbox.h"
#include "base/RunControl.h"
#include "platform/FileReplacement.h"

using namespace engine;

using ProceduresTest = ProcedureSandbox;

// Pins the complete log of a run that starts without the mod, then the files it leaves. Changing
// the wording or order of a step means changing this list too.
TEST_F(ProceduresTest, AFirstInstallationLogsEveryStepInOrder)
{
    EXPECT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log))
        << "ran to its end";

    // Appending an empty path ends bin in a separator. Appending a file name afterwards adds no
    // second one, so the texts built from it read like ordinary paths.
    const fs::path bin = game / "Game" / "Bin" / "";
    const fs::path settingsRow = docs / "KLEM" / "Settings.ini"; // the row, in the system's separators
    // Settings.ini is expected twice: first copied on its own, with a backup attempt, then again
    // as part of the KLEM folder. The backup warning belongs to a good first run, as there is no
    // older file to keep. Each "Created directory" line follows the lines for the files in that
    // directory.
    const Lines expected = {
        Info("Sims 4 Install Dir: " + Text(game)),
        Info("Sims 4 Documents Dir: " + Text(docs)),
        Info("KLEM Documents Dir: " + Text(docs / "KLEM")),
        Info(BuiltOn()),
        Info("Testing KLEM DLL..."),
        Info("Testing loading library \"" + Text(payload / "d3d11.dll") + "\"..."),
        Info("Loading succeeded."),
        Info("Installing DLL and related files..."),
        Info("Copying \"" + Text(payload / "d3d11.dll") + "\" to \"" + Text(bin / "d3d11.dll") + "\""),
        Info("Copying \"" + Text(payload / "d3d11.pdb") + "\" to \"" + Text(bin / "d3d11.pdb") + "\""),
        Info("KLEM DLL is not blocked"),
        Info("Installing KLEM documents files..."),
        Info("Copying \"" + Text(payload / "KLEM" / "Settings.ini") + "\" to \"" + Text(settingsRow) + "\""),
        Info("Backing up file \"" + Text(settingsRow) + "\" to \"" + Text(settingsRow) + ".backup\"..."),
        Warning("Backup failed. Source file doesn't exist."),
        Info("Copying \"" + Text(payload / "KLEM") + "\" to \"" + Text(docs / "KLEM") + "\""),
        Info("Recursively copying directory \"" + Text(payload / "KLEM") + "\"..."),
        Info("Copying \"" + Text(payload / "KLEM" / "Settings.ini") + "\" to \"" +
             Text(docs / "KLEM" / "Settings.ini") + "\""),
        Info("Created directory \"" + Text(docs / "KLEM") + "\""),
        Info("Writing KLEM Companion settings file..."),
        Info("Installing Sims 4 mod files..."),
        Info("Copying \"" + Text(payload / "KLEM Mod") + "\" to \"" + Text(docs / "Mods" / "KLEM Mod") + "\""),
        Info("Recursively copying directory \"" + Text(payload / "KLEM Mod") + "\"..."),
        Info("Copying \"" + Text(payload / "KLEM Mod" / "klem.package") + "\" to \"" +
             Text(docs / "Mods" / "KLEM Mod" / "klem.package") + "\""),
        Info("Created directory \"" + Text(docs / "Mods" / "KLEM Mod") + "\""),
        Info("Modifying Sims 4 Options.ini file..."),
        Info("Backing up file \"" + Text(docs / "Options.ini") + "\" to \"" + Text(docs / "Options.ini") +
             ".backup\"..."),
        Info("Configuration modified sucessfully."),
        Info("Mod installed successfully."),
        Info("Installation complete. Looks like everything worked ok."),
    };
    // Compares the complete lists, so an extra, missing or reordered line fails, as does a line
    // logged at another level.
    EXPECT_EQ(log.lines, expected);

    EXPECT_EQ(ReadFile(bin / "d3d11.dll"), "MZ mod");
    EXPECT_EQ(ReadFile(bin / "d3d11.pdb"), "symbols");
    EXPECT_EQ(ReadFile(docs / "KLEM" / "Settings.ini"), "payload settings");
    EXPECT_TRUE(fs::exists(docs / "KLEM" / "Companion.ini"));
    EXPECT_EQ(ReadFile(docs / "Mods" / "KLEM Mod" / "klem.package"), "package");
    // ModifyConfiguration turns forcedx9 from 1 to 0, and the backup must hold the value from
    // before the edit.
    EXPECT_EQ(ReadFile(docs / "Options.ini"), "[options]\nforcedx9 = 0\n");
    EXPECT_EQ(ReadFile(docs / "Options.ini.backup"), "[options]\nforcedx9 = 1\n");
}

// The user's settings are kept as a backup, not as the live file: the payload's Settings.ini takes
// their place. The two folders are treated differently, since docs/KLEM is merged into while
// Mods/KLEM Mod is replaced whole.
TEST_F(ProceduresTest, AReinstallationKeepsTheUsersSettingsAndReplacesTheModFolder)
{
    WriteFile(docs / "KLEM" / "Settings.ini", "user settings");
    // An older backup already has the name that the new backup needs, which forces the procedure
    // to move it aside first.
    WriteFile(docs / "KLEM" / "Settings.ini.backup", "ancient settings");
    WriteFile(docs / "KLEM" / "mine.txt", "user's own file");
    WriteFile(docs / "Mods" / "KLEM Mod" / "stale.package", "stale");

    InstallMod(platform, {game, docs, payload, InstallFlags::None}, log);

    EXPECT_EQ(log.lines.back(), Info("Installation complete. Looks like everything worked ok."));
    EXPECT_EQ(ReadFile(docs / "KLEM" / "Settings.ini.backup"), "user settings");
    // The older backup moves from .backup to .backup.1, and only then does "user settings" take
    // the .backup name. In the other order the ancient settings would be overwritten.
    EXPECT_EQ(ReadFile(docs / "KLEM" / "Settings.ini.backup.1"), "ancient settings");
    EXPECT_TRUE(Contains(log.lines, Info("Kept the older backup as \"" + Text(docs / "KLEM" / "Settings.ini.backup.1") +
                                         "\"")));
    EXPECT_EQ(ReadFile(docs / "KLEM" / "Settings.ini"), "payload settings");
    // Merging leaves a file that the payload does not have, whereas stale.package below goes with
    // the replaced mod folder.
    EXPECT_EQ(ReadFile(docs / "KLEM" / "mine.txt"), "user's own file");
    EXPECT_FALSE(fs::exists(docs / "Mods" / "KLEM Mod" / "stale.package"));
    EXPECT_EQ(ReadFile(docs / "Options.ini"), "[options]\nforcedx9 = 1\n"); // not asked to modify
    EXPECT_FALSE(Contains(log.lines, Info("Modifying Sims 4 Options.ini file...")));
}

// A simulated run has to log what a real one would do while leaving the tree under root identical,
// even with ModifyConfiguration set.
TEST_F(ProceduresTest, ASimulatedInstallationChangesNothingAndSaysSo)
{
    // With the optional file gone, the run takes the branch that reports it and continues. The
    // removal comes before the snapshot, so it does not count as a change made by the run.
    fs::remove(payload / "d3d11.pdb");
    const auto before = Snapshot(root);

    InstallMod(platform, {game, docs, payload, InstallFlags::Simulate | InstallFlags::ModifyConfiguration}, log);

    EXPECT_EQ(Snapshot(root), before);
    EXPECT_TRUE(Contains(log.lines, Info("Loading succeeded."))); // the DLL is still test-loaded
    EXPECT_TRUE(Contains(log.lines, Info("Optional file \"" + Text(payload / "d3d11.pdb") +
                                         "\" doesn't exist. Not copying.")));
    EXPECT_TRUE(Contains(log.lines, Simulation("Simulate: Modify Sims 4 configuration file \"" +
                                               Text(docs / "Options.ini") + "\"")));
    const Lines ending = {
        Info("Mod installed successfully."),
        Info("Installation complete. Looks like everything worked ok."),
        Simulation("Simulate: This is the end of the simulated installation. Absolutely nothing was changed."),
    };
    // A simulated run logs one line after the usual closing one, so the last three lines are
    // compared here instead of only the last.
    EXPECT_EQ(Lines(log.lines.end() - 3, log.lines.end()), ending);
}

// The DLL is test-loaded before the first copy, so a DLL that fails to load leaves nothing to put
// back.
TEST_F(ProceduresTest, APayloadDllThatDoesNotLoadStopsBeforeAnythingIsCopied)
{
    // Makes the fake platform refuse to load this one path. The code set here must appear
    // unchanged in the logged error.
    platform.modules[payload / "d3d11.dll"].errorCode = 193;
    const auto before = Snapshot(root);

    EXPECT_FALSE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log)) << "stopped";

    EXPECT_EQ(Snapshot(root), before);
    // The line with the validity answers follows the error, and no lines about putting things back
    // come after it, because no change had been made yet.
    const Lines ending = {
        Info("Testing KLEM DLL..."),
        Info("Testing loading library \"" + Text(payload / "d3d11.dll") + "\"..."),
        Error("Unable to load library \"" + Text(payload / "d3d11.dll") + "\". Error code: 193"),
        Error("Installer failed!: Unable to load the KLEM DLL"),
        Info("Further Information: Install Dir Valid? Yes. Docs Dir Valid? Yes."),
    };
    EXPECT_EQ(Lines(log.lines.end() - 5, log.lines.end()), ending);
}

// Directories that do not look like the game's cause warnings, not a failure: the run still
// reaches its closing line.
TEST_F(ProceduresTest, InvalidDirectoriesAreWarnedAboutAndTheInstallationGoesOn)
{
    const fs::path elsewhere = root / "elsewhere", otherDocs = root / "otherdocs";
    InstallMod(platform, {elsewhere, otherDocs, payload, InstallFlags::None}, log);

    // Indexes 4 and 5 come right after the three directory lines and the build line, which take 0
    // to 3. A new line at the head of the log would shift both.
    EXPECT_EQ(log.lines[4], Warning("Specified Sims 4 installation directory does not appear to be valid"));
    EXPECT_EQ(log.lines[5], Warning("Specified Sims 4 documents directory does not appear to be valid."));
    EXPECT_EQ(log.lines.back(), Info("Installation complete. Looks like everything worked ok."));
    // Game/Bin did not exist below the chosen directory, so the installation has to create the
    // folders that it copies into.
    EXPECT_TRUE(fs::exists(elsewhere / "Game" / "Bin" / "d3d11.dll"));
}

// The failure comes in the middle of the run: the DLL and its symbols are already in the game's
// folder when the documents step meets the obstacle. This exercises putting back, not the checks
// made before the first change.
TEST_F(ProceduresTest, AFailureStopsEveryLaterStepIsReportedWithTheValidityAnswersAndPutsEverythingBack)
{
    const fs::path otherDocs = root / "otherdocs";
    // A plain file has the name of the folder to be created, so the documents step cannot succeed.
    WriteFile(otherDocs / "KLEM", "a file where the mod's folder goes");
    const auto before = Snapshot(root);

    EXPECT_FALSE(InstallMod(platform, {game, otherDocs, payload, InstallFlags::ModifyConfiguration}, log));

    const auto failure = std::find(log.lines.begin(), log.lines.end(), log.Failure());
    // Has to be an ASSERT, because the next line dereferences the iterator and the later range
    // starts one past it.
    ASSERT_NE(failure, log.lines.end());
    // Checks only the start of the message and leaves the reason after it open. Searching
    // backwards from position 0 can match only at the beginning, which makes this a starts-with
    // test.
    EXPECT_EQ(failure->text.rfind("Installer failed!: ", 0), 0u) << failure->text;
    const fs::path bin = game / "Game" / "Bin" / "";
    // Undoing goes in reverse: the DLL was copied before the symbols, so the symbols are removed
    // first. The install record goes last, after the files.
    const Lines puttingBack = {
        Info("Further Information: Install Dir Valid? Yes. Docs Dir Valid? No."),
        Info("Removing \"" + Text(bin / "d3d11.pdb") + "\", which the installation put there"),
        Info("Removing \"" + Text(bin / "d3d11.dll") + "\", which the installation put there"),
        Warning("Deleting \"" + Text(bin / "KLEM Install Record.txt") + "\""),
        Info("Everything this installation changed has been put back."),
    };
    // Compares everything after the error up to the end of the log, so no later installation step
    // may appear among these lines.
    EXPECT_EQ(Lines(failure + 1, log.lines.end()), puttingBack);
    EXPECT_FALSE(Contains(log.lines, Info("Writing KLEM Companion settings file...")));
    EXPECT_EQ(Snapshot(root), before);
}

// Each of the two payload folders is required. The refusal must come before the installed mod
// folder is touched, since that folder is replaced whole.
TEST_F(ProceduresTest, AnIncompletePayloadStopsTheInstallationBeforeAnythingChanges)
{
    for (const char* const missing : {"KLEM Mod", "KLEM"})
    {
        SCOPED_TRACE(missing);
        // Restores the payload on each pass, because the pass before removed one of its folders.
        // Without this, the second pass would be missing both.
        MakePayload(payload);
        fs::remove_all(payload / missing);
        // Stands for an earlier installation, which would be lost if the old folder were cleared
        // before the payload was checked.
        WriteFile(docs / "Mods" / "KLEM Mod" / "old.package", "old");
        const auto before = Snapshot(root);
        // The log is shared by the passes, and Failure must not find the error of the pass before.
        log.lines.clear();

        InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log);

        EXPECT_EQ(Snapshot(root), before);
        EXPECT_EQ(log.Failure(),
                  Error("Installer failed!: Unable to install: the payload has no \"" + Text(payload / missing) +
                        "\""));
    }
}

// What an extraction that failed part-way leaves: refused before the first
// change, with what is missing named.
TEST_F(ProceduresTest, APayloadMissingItsSettingsOrModFilesIsRefusedBeforeAnythingChanges)
{
    // Each row names the folder to empty and the reason expected. An empty KLEM is reported by its
    // missing Settings.ini, an empty KLEM Mod by its lack of files.
    const struct
    {
        const char* what;
        fs::path emptied;
        std::string reason;
    } cases[] = {
        {"an empty documents folder", payload / "KLEM",
         "the payload has no \"" + Text(payload / "KLEM" / "Settings.ini") + "\""},
        {"an empty mod folder", payload / "KLEM Mod", "the payload's \"" + Text(payload / "KLEM Mod") + "\" holds no file"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        MakePayload(payload);
        fs::remove_all(row.emptied);
        // Leaves a subfolder inside, so the folder exists and has an entry but no file. A check
        // that only asks whether the folder is empty would let this payload through.
        fs::create_directories(row.emptied / "empty");
        const auto before = Snapshot(root);
        log.lines.clear();

        EXPECT_FALSE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log));

        EXPECT_EQ(Snapshot(root), before);
        // The error is second to last because the "Further Information" line follows it.
        EXPECT_EQ(log.lines[log.lines.size() - 2], Error("Installer failed!: Unable to install: " + row.reason));
    }
}

// A game once run in English on a German system leaves its documents under
// both names: the run names the one it leaves alone, whichever of the two it
// works on, and says nothing of them for a folder of the player's own.
TEST_F(ProceduresTest, TheGamesOtherDocumentsFolderIsNamedInTheLog)
{
    // Points the fake platform at a documents folder that holds both names, with a German locale,
    // so neither result depends on the machine running the test.
    platform.documents = root / "user";
    platform.locale = L"de-DE";
    const fs::path german = root / "user" / "Electronic Arts" / "Die Sims 4";
    const fs::path english = root / "user" / "Electronic Arts" / "The Sims 4";
    for (const fs::path& folder : {german, english})
    {
        fs::create_directories(folder / "Mods");
        WriteFile(folder / "Options.ini", "[options]\n");
    }
    // Runs one procedure on the given folder and returns only the notes about documents
    // directories. Simulate keeps both folders as they are, so the four calls below start from the
    // same state.
    const auto notesOf = [&](const fs::path& documents, bool install) {
        log.lines.clear();
        if (install)
            InstallMod(platform, {game, documents, payload, InstallFlags::Simulate}, log);
        else
            UninstallMod(platform, {game, documents, payload, InstallFlags::Simulate}, log);
        Lines notes;
        // The phrase ends in "is" on purpose: it matches the note about the other directory but
        // not the warning that begins "Specified Sims 4 documents directory does not appear".
        std::copy_if(log.lines.begin(), log.lines.end(), std::back_inserter(notes),
                     [](const RecordingLogger::Line& line) { return line.text.find("documents directory is") != std::string::npos; });
        return notes;
    };
    // Expects exactly one note, so naming the folder in use as well, or the same folder twice,
    // would fail.
    const auto leftAlone = [](const fs::path& folder) {
        return Lines{Info("Another Sims 4 documents directory is left alone: \"" + Text(folder) + "\"")};
    };
    // The choice does not follow the locale: on the same German system the note names the English
    // folder when working on the German one, and the reverse on the next line.
    EXPECT_EQ(notesOf(german, true), leftAlone(english));
    EXPECT_EQ(notesOf(english, true), leftAlone(german));
    EXPECT_EQ(notesOf(english, false), leftAlone(german));
    EXPECT_EQ(notesOf(docs, true), Lines{});
}

// Asks the run to stop when a given line is logged, as Cancel does from the
// window while the run goes on.
class StoppingLogger : public RecordingLogger
{
public:
    // Stops at the first line that starts with at (at is the whole line, or
    // its start).
    StoppingLogger(RunControl& control, std::string at) : m_control(control), m_at(std::move(at)) {}
    // Records the line first, so the line that triggers the stop is in the log too. The request is
    // made during the procedure's own call to LogInfo, which puts it at the same step on each run.
    // Warnings and errors do not trigger it.
    void LogInfo(const std::string& message) override
    {
        RecordingLogger::LogInfo(message);
        // Matches only at position 0, so the text may be a complete line or just its beginning.
        if (message.rfind(m_at, 0) == 0)
            m_control.RequestStop();
    }

private:
    // Held by reference: the control must outlive the logger, so the tests declare it first. It
    // must also be the one passed to the procedure, or the request would go unnoticed.
    RunControl& m_control;
    const std::string m_at;
};

// Notes how far the run has come at each line that starts with at.
class ProgressLogger : public RecordingLogger
{
public:
    ProgressLogger(const RunControl& control, std::string at, std::vector<double>& progress)
        : m_control(control), m_at(std::move(at)), m_progress(progress)
    {
    }
    // Takes a sample while the procedure is between steps, since the call comes from inside the
    // run. The caller's vector receives one value for each matching line.
    void LogInfo(const std::string& message) override
    {
        RecordingLogger::LogInfo(message);
        if (message.rfind(m_at, 0) == 0)
            m_progress.push_back(m_control.DoneFraction());
    }

private:
    const RunControl& m_control;
    const std::string m_at;
    // Belongs to the test, which reads the samples after the run.
    std::vector<double>& m_progress;
};

// The player's own DLL and settings are there, so that putting back has
// something of theirs to give back at every safe point.
TEST_F(ProceduresTest, AStopAskedForAtAnyStepPutsBackEverythingTheInstallationChanged)
{
    WriteFile(game / "Game" / "Bin" / "d3d11.dll", "MZ player's overlay");
    WriteFile(docs / "KLEM" / "Settings.ini", "player's settings");
    // Taken once and used for the four passes below. Each stopped run must restore the tree
    // exactly, which also gives the next pass the same starting point.
    const auto before = Snapshot(root);
    for (const char* const at : {"Testing KLEM DLL...", "Installing DLL and related files...",
                                 "Installing KLEM documents files...", "Installing Sims 4 mod files..."})
    {
        SCOPED_TRACE(at);
        // A new control for each pass, so that a stop asked for in one cannot carry over into the
        // next.
        RunControl control;
        StoppingLogger stopping(control, at);
        // InstallMod returns false for a stop just as it does for a failure. The warning and the
        // empty Failure text below are what tell the two apart.
        EXPECT_FALSE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, stopping, control));
        EXPECT_TRUE(Contains(stopping.lines, Warning("The installation was stopped before it completed, as asked.")));
        EXPECT_EQ(stopping.Failure().text, "") << "a stop is not a failure";
        EXPECT_EQ(Snapshot(root), before);
    }
    // Inside the copy of the mod's folder, between its files: the rest is not
    // copied, and nothing of the new folder is left.
    WriteFile(payload / "KLEM Mod" / "more.package", "more");
    // A second snapshot is needed because more.package is now part of the tree.
    const auto withMore = Snapshot(root);
    // The separator at the end makes this the start of the lines for files inside the folder. The
    // line for the folder itself has a closing quote at that place and so does not match.
    const std::string copyingModFile = "Copying \"" + Text(payload / "KLEM Mod" / "");
    {
        RunControl control;
        StoppingLogger stopping(control, copyingModFile);
        EXPECT_FALSE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, stopping, control));
        // The folder holds two files. The stop is asked for at the line of the first, so a count
        // of 1 shows that the copy of the second never began.
        EXPECT_EQ(std::count_if(stopping.lines.begin(), stopping.lines.end(),
                                [&](const RecordingLogger::Line& line) { return line.text.rfind(copyingModFile, 0) == 0; }),
                  1);
        EXPECT_TRUE(Contains(stopping.lines, Warning("The installation was stopped before it completed, as asked.")));
        EXPECT_EQ(Snapshot(root), withMore);
    }
    // The copy of the mod's folder moves the run's progress file by file.
    {
        RunControl control;
        std::vector<double> progress;
        ProgressLogger watching(control, copyingModFile, progress);
        // This run completes, so from here on the mod is installed and the snapshots above no
        // longer describe the tree.
        EXPECT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, watching, control));
        // One sample for each of the two files in the folder. Being an ASSERT, it also guards the
        // indexing below.
        ASSERT_EQ(progress.size(), 2u);
        EXPECT_LT(progress[0], progress[1]);
        // Steps remain after this folder, so the fraction must still be below 1 here. It reaches
        // exactly 1 only when the run has ended.
        EXPECT_LT(progress[1], 1.0);
        EXPECT_DOUBLE_EQ(control.DoneFraction(), 1.0);
    }
    fs::remove(payload / "KLEM Mod" / "more.package");

    // Past the last safe point the installation completes.
    RunControl control;
    // The request comes when the Options.ini step begins. By then it is too late to stop, so the
    // run must return true as if nobody had asked.
    StoppingLogger late(control, "Modifying Sims 4 Options.ini file...");
    EXPECT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, late, control));
    EXPECT_EQ(ReadFile(game / "Game" / "Bin" / "d3d11.dll"), "MZ mod");
}

// Unlike an installation, a stopped uninstallation is not undone. Three runs follow one another:
// the first stops before removing anything, the second part-way, and the third finishes.
TEST_F(ProceduresTest, AStoppedUninstallationKeepsWhatItRemovedAndTheNextRemovesTheRest)
{
    // This DLL is in place before the installation, so the uninstallation has to bring it back and
    // not merely delete the mod's.
    WriteFile(game / "Game" / "Bin" / "d3d11.dll", "MZ player's overlay");
    // Covers the game's folder alone, as it is the one that must end up exactly as it was.
    const auto before = Snapshot(game);
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));

    RunControl control;
    // This is the first line of an uninstallation, so the stop is pending before a single piece
    // has been removed.
    StoppingLogger stopping(control, "Uninstalling KLEM...");
    EXPECT_FALSE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, stopping, control));
    EXPECT_EQ(stopping.lines.back(),
              Warning("The uninstallation was stopped before it completed, as asked: what it removed stays removed, "
                      "and uninstalling again removes the rest."));
    EXPECT_EQ(ReadFile(game / "Game" / "Bin" / "d3d11.dll"), "MZ mod") << "stopped before the first piece";

    RunControl later;
    // When this line is logged the game's files have been dealt with. The folder being deleted
    // still goes completely, and the stop takes effect before docs/KLEM.
    StoppingLogger afterTheGame(later, "Recursively deleting directory \"" + Text(docs / "Mods" / "KLEM Mod") + "\"");
    EXPECT_FALSE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, afterTheGame, later));
    EXPECT_EQ(ReadFile(game / "Game" / "Bin" / "d3d11.dll"), "MZ player's overlay") << "given back";
    EXPECT_TRUE(fs::exists(game / "Game" / "Bin" / "KLEM Install Record.txt")) << "for the next run";
    EXPECT_FALSE(fs::exists(docs / "Mods" / "KLEM Mod"));
    EXPECT_TRUE(fs::exists(docs / "KLEM"));

    log.lines.clear();
    // The DLL in place is the player's again, yet this run succeeds, unlike one where the mod was
    // never installed. The stopped run left its record and docs/KLEM to be removed.
    EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_FALSE(fs::exists(docs / "KLEM"));
    // Equality with the first snapshot also shows that the install record and the copy kept of the
    // player's DLL are gone.
    EXPECT_EQ(Snapshot(game), before);
}

// Compares complete folder contents after the uninstallation, so a leftover such as the install
// record would show up as an extra entry.
TEST_F(ProceduresTest, UninstallingRemovesWhatTheInstallationPutInPlace)
{
    InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log);
    // Read after the installation because uninstalling does not undo the options edit: forcedx9
    // stays at 0 and the backup stays beside it.
    const std::string options = ReadFile(docs / "Options.ini"), backup = ReadFile(docs / "Options.ini.backup");
    log.lines.clear();

    EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log)) << "ran to its end";

    EXPECT_EQ(log.lines.front(), Info("Uninstalling KLEM..."));
    EXPECT_EQ(log.lines[1], Info(BuiltOn()));
    EXPECT_EQ(log.lines.back(), Info("Uninstallation complete. Thanks for trying KLEM."));
    // A snapshot maps each path, relative to the folder and written with '/', to the file's
    // contents, or to "<dir>" for a folder.
    EXPECT_EQ(Snapshot(game), (std::map<std::string, std::string>{
                                  {"Game", "<dir>"}, {"Game/Bin", "<dir>"}, {"Game/Bin/TS4_x64.exe", "MZ"}}));
    EXPECT_EQ(Snapshot(docs), (std::map<std::string, std::string>{
                                  {"Mods", "<dir>"}, {"Options.ini", options}, {"Options.ini.backup", backup}}));
}

TEST_F(ProceduresTest, UninstallingWhatIsNotInstalledSaysEachPieceIsGoneAndFails)
{
    // A file with the DLL's name is there but is not the mod's. It must survive, and it must not
    // count as an installation.
    WriteFile(game / "Game" / "Bin" / "d3d11.dll", "the player's own DLL");
    const auto before = Snapshot(root);
    // Both modes must log the same lines. With nothing to remove there is no change to simulate,
    // so no Simulation line is expected.
    for (const InstallFlags flags : {InstallFlags::None, InstallFlags::Simulate})
    {
        log.lines.clear();
        EXPECT_FALSE(UninstallMod(platform, {game, docs, payload, flags}, log)) << "stopped";

        EXPECT_EQ(Snapshot(root), before);
        const fs::path bin = game / "Game" / "Bin" / "";
        // The pieces are reported one by one before the error, so the failure comes at the end of
        // the search and not at the first piece that is missing.
        const Lines expected = {
            Info("Uninstalling KLEM..."),
            Info(BuiltOn()),
            Warning("\"" + Text(bin / "d3d11.dll") + "\" is another program's d3d11.dll, not the mod's: left in place."),
            Info("Optional file \"" + Text(bin / "d3d11.pdb") + "\" doesn't exist. Not removing."),
            Info("Already removed: \"" + Text(docs / "Mods" / "KLEM Mod") + "\""),
            Info("Already removed: \"" + Text(docs / "KLEM") + "\""),
            Error("Uninstaller failed!: KLEM is not installed here: \"" + Text(bin / "d3d11.dll") +
                  "\" is not the mod's"),
            Info("Further Information: Install Dir Valid? Yes. Docs Dir Valid? Yes."),
        };
        EXPECT_EQ(log.lines, expected);
    }
}

// The player deleted the mod's folder in Mods, and its settings: each is said
// to be gone, and everything else of the mod is removed.
TEST_F(ProceduresTest, PiecesAlreadyGoneAreSaidAndTheUninstallationGoesOn)
{
    InstallMod(platform, {game, docs, payload, InstallFlags::None}, log);
    // Removes one piece as a whole folder and the other as a single file, because the log names
    // them at those two levels.
    fs::remove_all(docs / "Mods" / "KLEM Mod");
    fs::remove(docs / "KLEM" / "Settings.ini");
    log.lines.clear();

    EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));

    EXPECT_TRUE(Contains(log.lines, Info("Already removed: \"" + Text(docs / "Mods" / "KLEM Mod") + "\"")));
    EXPECT_TRUE(Contains(log.lines, Info("Already removed: \"" + Text(docs / "KLEM" / "Settings.ini") + "\"")));
    EXPECT_EQ(log.lines.back(), Info("Uninstallation complete. Thanks for trying KLEM."));
    // KLEM is absent even though Settings.ini was already missing: the remaining Companion.ini and
    // the folder itself were still removed.
    EXPECT_EQ(Snapshot(docs), (std::map<std::string, std::string>{
                                  {"Mods", "<dir>"}, {"Options.ini", "[options]\nforcedx9 = 1\n"}}));
    EXPECT_EQ(Snapshot(game), (std::map<std::string, std::string>{
                                  {"Game", "<dir>"}, {"Game/Bin", "<dir>"}, {"Game/Bin/TS4_x64.exe", "MZ"}}));
}

// Only what installations put in the mod's documents folder goes; the
// player's own files stay, said so, and the folder with them.
TEST_F(ProceduresTest, ThePlayersOwnFilesInTheModsDocumentsFolderStay)
{
    // Adds a nested folder to the payload. Neither data nor table.bin is in the snapshot expected
    // below, so folders the installation made have to go along with their files.
    WriteFile(payload / "KLEM" / "data" / "table.bin", "data");
    // The installation moves this to Settings.ini.backup. The contents are the player's, so the
    // uninstallation leaves that backup where it is.
    WriteFile(docs / "KLEM" / "Settings.ini", "the player's settings");
    InstallMod(platform, {game, docs, payload, InstallFlags::None}, log);
    // Written after the installation, so nothing the installation recorded can cover it.
    WriteFile(docs / "KLEM" / "Presets" / "mine.ini", "the player's preset");
    log.lines.clear();

    EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));

    EXPECT_EQ(Snapshot(docs / "KLEM"), (std::map<std::string, std::string>{
                                           {"Presets", "<dir>"},
                                           {"Presets/mine.ini", "the player's preset"},
                                           {"Settings.ini.backup", "the player's settings"}}));
    // The line expected names the top folder, Presets, and not the file inside it.
    EXPECT_TRUE(Contains(log.lines, Info("Leaving \"" + Text(docs / "KLEM" / "Presets") +
                                         "\" in place: the installation did not put it there")));
    EXPECT_TRUE(Contains(log.lines, Info("Leaving \"" + Text(docs / "KLEM" / "Settings.ini.backup") +
                                         "\" in place: the installation did not put it there")));
    EXPECT_EQ(log.lines.back(), Info("Uninstallation complete. Thanks for trying KLEM."));
}

#ifndef _WIN32
// Following this link can never reach a folder, so the procedure has to look at the link itself.
// It must be refused with the same message as an ordinary link, before the options or the Mods
// folder are touched.
TEST_F(ProceduresTest, ALinkLoopingOnItselfIsALinkLikeAnyOtherAndLosesNothing)
{
    // The target is relative to the folder holding the link, so docs/KLEM leads to docs/KLEM
    // again.
    fs::create_symlink("KLEM", docs / "KLEM");
    const std::string options = ReadFile(docs / "Options.ini");

    InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log);

    EXPECT_EQ(log.Failure(),
              Error("Installer failed!: Unable to install: \"" + Text(docs / "KLEM") + "\" is a link"));
    EXPECT_EQ(ReadFile(docs / "Options.ini"), options);
    EXPECT_FALSE(fs::exists(docs / "Mods" / "KLEM Mod"));
}
#endif
