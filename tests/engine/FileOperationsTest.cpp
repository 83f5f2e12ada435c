/*
 * Runs backups, removals and copies on real files in a temporary folder, then compares the
 * resulting tree and the log with what is expected. A test lays out its tree with WriteFile, calls
 * an operation through the shared files object, and reads the outcome back with Snapshot, ReadFile
 * and the recorded lines. Log wording, level and order count as behaviour, so changing a message
 * or swapping two steps breaks tests here. Runs with the Simulate flag must note the steps while
 * the disk stays as it was. The parameterized suite starts instead from the leftovers of a stopped
 * folder replacement and checks how the recovery call resolves them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <system_error>

#include "MakeLink.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "TreeSnapshot.h"
#include "base/InstallLogger.h"
#include "files/FileOperations.h"
#include "platform/FileReplacement.h"
#include "platform/Platform.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// The system's own file operations, which these tests work through on real trees.
const platform::FileSystem files;

// GoogleTest builds a new fixture object for each test, so neither files nor log lines carry over
// from one test to the next.
class FileOperationsTest : public ::testing::Test
{
protected:
    TempDir temp;
    // Lines add up over the calls within one test, so a test that makes several calls either
    // clears them in between or expects the joined list.
    RecordingLogger log;
};
} // namespace

// The plain ".backup" name goes to the newest backup, so the one holding it has to move first.
// Here ".backup.1" is taken as well, so "older" goes on to ".backup.2", while "oldest" stays where
// it is.
TEST_F(FileOperationsTest, BackupMovesTheFileAndKeepsOlderBackupsUnderNumberedNames)
{
    const fs::path file = temp / "Settings.ini";
    WriteFile(file, "current");
    WriteFile(temp / "Settings.ini.backup", "older");
    WriteFile(temp / "Settings.ini.backup.1", "oldest");

    BackupFile(files, file, FileOpFlags::None, &log);

    // Settings.ini itself is absent from the expected tree, which is what tells a move from a
    // copy.
    EXPECT_EQ(Snapshot(temp.path()), (std::map<std::string, std::string>{{"Settings.ini.backup", "current"},
                                                                          {"Settings.ini.backup.1", "oldest"},
                                                                          {"Settings.ini.backup.2", "older"}}));
    // Whole lines are compared, level included; Texts(), used in other tests, compares the wording
    // alone.
    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{
                             Info("Backing up file \"" + Text(file) + "\" to \"" + Text(file) + ".backup\"..."),
                             Info("Kept the older backup as \"" + Text(file) + ".backup.2\""),
                         }));
}

// Only the plain backup name is taken here, so "older" gets number 1. The file's content must then
// appear twice, under its own name and as the new backup.
TEST_F(FileOperationsTest, BackupByCopyKeepsTheFileAndWritesANewBackupBesideTheOlderOne)
{
    const fs::path file = temp / "Options.ini";
    WriteFile(file, "current");
    WriteFile(temp / "Options.ini.backup", "older");

    BackupFileByCopy(files, file, FileOpFlags::None, &log);

    EXPECT_EQ(Snapshot(temp.path()), (std::map<std::string, std::string>{{"Options.ini", "current"},
                                                                          {"Options.ini.backup", "current"},
                                                                          {"Options.ini.backup.1", "older"}}));
}

// Without the Optional flag a missing file costs a warning, not an exception, unlike RemovePath,
// which raises. The announcing line is logged before the file is found missing, so both lines are
// expected.
TEST_F(FileOperationsTest, BackupOfAMissingFileWarnsAndGoesOn)
{
    const fs::path file = temp / "Missing.ini";
    EXPECT_NO_THROW(BackupFile(files, file, FileOpFlags::None, &log));
    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{
                             Info("Backing up file \"" + Text(file) + "\" to \"" + Text(file) + ".backup\"..."),
                             Warning("Backup failed. Source file doesn't exist."),
                         }));
}

TEST_F(FileOperationsTest, SimulatedBackupOnlyNotesWhatItWouldDo)
{
    const fs::path file = temp / "Settings.ini";
    WriteFile(file, "current");
    BackupFile(files, file, FileOpFlags::Simulate, &log);
    // The simulated call before this made no backup, so an older one is written by hand to take
    // the second call down the other path.
    WriteFile(temp / "Settings.ini.backup", "older");
    BackupFile(files, file, FileOpFlags::Simulate, &log);

    // The first call notes one rename, for the file itself. The second finds an older backup and
    // notes two, one to set that aside and one for the file, which makes five lines in all.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "Backing up file \"" + Text(file) + "\" to \"" + Text(file) + ".backup\"...",
                               "Simulate: std::filesystem::rename",
                               "Backing up file \"" + Text(file) + "\" to \"" + Text(file) + ".backup\"...",
                               "Simulate: std::filesystem::rename",
                               "Simulate: std::filesystem::rename",
                           }));
    EXPECT_EQ(ReadFile(file), "current");
    EXPECT_EQ(ReadFile(temp / "Settings.ini.backup"), "older");
}

// Three operations run with two flag sets each, six runs in all. Optional is settled before
// Simulate: the line is the same in both runs and no "Simulate:" note follows it.
TEST_F(FileOperationsTest, AMissingOptionalPathGivesExactlyOneInformationalLine)
{
    const fs::path missing = temp / "d3d11.pdb";
    const std::string shown = Text(missing);
    const struct
    {
        // The lambdas hold references to this test's locals and fixture, so they may only be
        // called while the test body runs, as the loop below does.
        std::function<void(FileOpFlags)> operation;
        std::string line;
    } cases[] = {
        {[&](FileOpFlags f) { BackupFile(files, missing, f, &log); },
         "Optional file \"" + shown + "\" doesn't exist. Not backing up."},
        {[&](FileOpFlags f) { RemovePath(files, missing, f, &log); },
         "Optional file \"" + shown + "\" doesn't exist. Not removing."},
        {[&](FileOpFlags f) { CopyPath(files, missing, temp / "out", f, &log); },
         "Optional file \"" + shown + "\" doesn't exist. Not copying."},
    };
    for (const auto& operation : cases)
        for (const FileOpFlags flags : {FileOpFlags::Optional, FileOpFlags::Optional | FileOpFlags::Simulate})
        {
            log.lines.clear();
            operation.operation(flags);
            EXPECT_EQ(log.lines, std::vector<RecordingLogger::Line>{Info(operation.line)});
        }
    // Not even the copy's destination folder "out" may have been made, since the missing source is
    // noticed before any folder is created.
    EXPECT_EQ(Snapshot(temp.path()).size(), 0u);
}

TEST_F(FileOperationsTest, RemovingAMissingPathRaisesUnlessSimulated)
{
    const fs::path missing = temp / "d3d11.dll";
    try
    {
        RemovePath(files, missing, FileOpFlags::None, &log);
        // Without this a call that raises nothing would pass unnoticed, because the checks on the
        // error sit in the catch block.
        FAIL() << "no exception";
    }
    catch (const InstallError& error)
    {
        EXPECT_STREQ(error.what(), "Unable to remove file: file doesn't exist");
    }
    // The warning is logged ahead of the attempt, so it stays in the log even when the removal
    // then fails.
    EXPECT_EQ(log.lines, std::vector<RecordingLogger::Line>{Warning("Deleting \"" + Text(missing) + "\"")});

    log.lines.clear();
    // A simulated removal notes the call it would make and goes on, although the real one has just
    // raised for the same path.
    EXPECT_NO_THROW(RemovePath(files, missing, FileOpFlags::Simulate, &log));
    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{Warning("Deleting \"" + Text(missing) + "\""),
                                                             Simulation("Simulate: std::filesystem::remove")}));
}

TEST_F(FileOperationsTest, RemovingADirectoryRemovesItsWholeTree)
{
    const fs::path tree = temp / "KLEM Mod";
    WriteFile(tree / "a.package", "a");
    WriteFile(tree / "sub" / "b.package", "b");

    RemovePath(files, tree, FileOpFlags::None, &log);

    EXPECT_FALSE(fs::exists(tree));
    // The line for the tree itself comes before those for its contents, so it can be checked by
    // position.
    EXPECT_EQ(log.lines.front(), Info("Recursively deleting directory \"" + Text(tree) + "\""));
    EXPECT_EQ(log.lines.size(), 4u); // the tree, its subdirectory, and one warning per file
    // Directory iteration has no fixed order, so lines for entries inside the tree are searched
    // for and not compared by index.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), Warning("Deleting \"" + Text(tree / "sub" / "b.package") + "\"")),
              log.lines.end());
}

TEST_F(FileOperationsTest, CopyingAFileOntoAFileReplacesIt)
{
    WriteFile(temp / "new" / "d3d11.dll", "new");
    WriteFile(temp / "bin" / "d3d11.dll", "old");
    const fs::path source = temp / "new" / "d3d11.dll", destination = temp / "bin" / "d3d11.dll";

    CopyPath(files, source, destination, FileOpFlags::None, &log);

    EXPECT_EQ(ReadFile(destination), "new");
    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{
                             Info("Copying \"" + Text(source) + "\" to \"" + Text(destination) + "\""),
                             Warning("Replacing file \"" + Text(destination) + "\"..."),
                         }));
}

// Folders come into being only as parents of files being copied. "KLEM" appears because
// Settings.ini needs it, while "empty" holds nothing and is left out of the result.
TEST_F(FileOperationsTest, CopyingATreeCreatesEachParentOnceAndSkipsEmptyDirectories)
{
    const fs::path source = temp / "payload" / "KLEM";
    WriteFile(source / "Settings.ini", "s");
    fs::create_directories(source / "empty");
    const fs::path destination = temp / "docs" / "deep" / "KLEM";

    CopyPath(files, source, destination, FileOpFlags::None, &log);

    EXPECT_EQ(Snapshot(temp / "docs"), (std::map<std::string, std::string>{
                                           {"deep", "<dir>"}, {"deep/KLEM", "<dir>"}, {"deep/KLEM/Settings.ini", "s"}}));
    EXPECT_EQ(log.lines[1], Info("Created directory \"" + Text(temp / "docs" / "deep") + "\""));
    EXPECT_EQ(log.lines[2], Info("Recursively copying directory \"" + Text(source) + "\"..."));
}

// The two flags together end the operation after the backup: the old file is set aside, the
// payload is not written, and the log holds no line about the skipped copy.
TEST_F(FileOperationsTest, BackupAndSkipCopyMovesTheDestinationAsideAndCopiesNothing)
{
    WriteFile(temp / "payload" / "KLEM" / "Settings.ini", "payload");
    WriteFile(temp / "docs" / "KLEM" / "Settings.ini", "user's");
    const fs::path source = temp / "payload" / "KLEM" / "Settings.ini";
    const fs::path destination = temp / "docs" / "KLEM" / "Settings.ini";

    CopyPath(files, source, destination, FileOpFlags::BackupExisting | FileOpFlags::SkipCopy, &log);

    EXPECT_FALSE(fs::exists(destination));
    EXPECT_EQ(ReadFile(temp / "docs" / "KLEM" / "Settings.ini.backup"), "user's");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "Copying \"" + Text(source) + "\" to \"" + Text(destination) + "\"",
                               "Backing up file \"" + Text(destination) + "\" to \"" + Text(destination) + ".backup\"...",
                           }));
}

// The two trees share no file name, so a copy that merged them would leave stale.package in the
// snapshot and fail here.
TEST_F(FileOperationsTest, RemoveExistingReplacesTheWholeTree)
{
    WriteFile(temp / "payload" / "KLEM Mod" / "new.package", "new");
    WriteFile(temp / "Mods" / "KLEM Mod" / "stale.package", "stale");

    CopyPath(files, temp / "payload" / "KLEM Mod", temp / "Mods" / "KLEM Mod", FileOpFlags::RemoveExisting, &log);

    EXPECT_EQ(Snapshot(temp / "Mods"),
              (std::map<std::string, std::string>{{"KLEM Mod", "<dir>"}, {"KLEM Mod/new.package", "new"}}));
}

// The new folder is built whole in the staging folder and put in place with
// one rename; the log is the one a copy in place gives, line for line.
TEST_F(FileOperationsTest, AFolderReplacedWholeIsBuiltAsideAndTheLogIsTheCopyInPlaceLog)
{
    const fs::path payload = temp / "payload" / "KLEM Mod", mod = temp / "docs" / "Mods" / "KLEM Mod";
    WriteFile(payload / "sub" / "new.package", "new");
    WriteFile(mod / "stale.package", "stale");

    // The last argument is the staging folder. It lies above the destination, so the snapshot
    // below covers both, and a working folder left behind in it would show up.
    CopyPath(files, payload, mod, FileOpFlags::RemoveExisting, &log, temp / "docs");

    EXPECT_EQ(Snapshot(temp / "docs"), (std::map<std::string, std::string>{{"Mods", "<dir>"},
                                                                           {"Mods/KLEM Mod", "<dir>"},
                                                                           {"Mods/KLEM Mod/sub", "<dir>"},
                                                                           {"Mods/KLEM Mod/sub/new.package", "new"}}));
    // The paths are those under the final folder, never the staging ones. The folder's own
    // "Created directory" line follows the "Copying" line of "sub", because it is logged when the
    // first file or folder inside needs its parent.
    EXPECT_EQ(log.lines,
              (std::vector<RecordingLogger::Line>{
                  Info("Copying \"" + Text(payload) + "\" to \"" + Text(mod) + "\""),
                  Info("Recursively deleting directory \"" + Text(mod) + "\""),
                  Warning("Deleting \"" + Text(mod / "stale.package") + "\""),
                  Info("Recursively copying directory \"" + Text(payload) + "\"..."),
                  Info("Copying \"" + Text(payload / "sub") + "\" to \"" + Text(mod / "sub") + "\""),
                  Info("Created directory \"" + Text(mod) + "\""),
                  Info("Recursively copying directory \"" + Text(payload / "sub") + "\"..."),
                  Info("Copying \"" + Text(payload / "sub" / "new.package") + "\" to \"" +
                       Text(mod / "sub" / "new.package") + "\""),
                  Info("Created directory \"" + Text(mod / "sub") + "\""),
              }));
}

// With no file in the payload no parent folder is ever needed, so nothing is built to take the old
// folder's place. The old one must go all the same, which leaves "Mods" empty.
TEST_F(FileOperationsTest, AnEmptyPayloadFolderStillRemovesTheOldOneAndMakesNothing)
{
    fs::create_directories(temp / "payload" / "KLEM Mod");
    WriteFile(temp / "docs" / "Mods" / "KLEM Mod" / "stale.package", "stale");

    CopyPath(files, temp / "payload" / "KLEM Mod", temp / "docs" / "Mods" / "KLEM Mod", FileOpFlags::RemoveExisting,
             &log, temp / "docs");

    EXPECT_EQ(Snapshot(temp / "docs"), (std::map<std::string, std::string>{{"Mods", "<dir>"}}));
}

// What a run stopped while it put a folder in place leaves in the staging
// folder, and what the next run makes of it.
struct StoppedSwap
{
    // It also becomes the last part of the test's name, so it must be unique and use only letters,
    // digits and underscores.
    const char* name;
    // Keys are paths with forward slashes. The value is a file's content, or "<dir>" for a folder;
    // folders that hold a listed file need no entry here, but Snapshot reports them, so the list
    // after must name them.
    std::map<std::string, std::string> before; // below the staging folder
    std::map<std::string, std::string> after;
    std::vector<std::string> said; // the lines logged, "<folder>" standing for the staging folder
};

// It does not derive from the fixture above, so its test makes its own folder and log.
class InterruptedFolderCopy : public ::testing::TestWithParam<StoppedSwap>
{
};

// Lays out the leftovers, runs the recovery once, and compares the whole staging folder and the
// log.
TEST_P(InterruptedFolderCopy, IsFinishedOrItsLeftoversRemoved)
{
    const TempDir temp;
    const fs::path docs = temp / "docs";
    for (const auto& [name, content] : GetParam().before)
        if (content == "<dir>")
            fs::create_directories(docs / name);
        else
            WriteFile(docs / name, content);
    RecordingLogger log;

    // The leftovers are found by name: for a target "KLEM Mod" they are "KLEM Mod.klem-new" and
    // "KLEM Mod.klem-old", directly in the staging folder and not beside the target in "Mods".
    FinishInterruptedFolderCopy(files, docs / "Mods" / "KLEM Mod", docs, &log);

    EXPECT_EQ(Snapshot(docs), GetParam().after);
    std::vector<std::string> said;
    for (std::string line : GetParam().said)
    {
        // Separators are changed before the real folder is put in, so only the expected text is
        // altered and not the path from Text. On Windows "<folder>/Mods" becomes "<folder>\Mods".
        std::replace(line.begin(), line.end(), '/', static_cast<char>(fs::path::preferred_separator));
        // 8 is the length of "<folder>". Each expected line must contain it: if find fails,
        // replace gets npos as its position and throws.
        said.push_back(line.replace(line.find("<folder>"), 8, Text(docs)));
    }
    EXPECT_EQ(log.Texts(), said);
}

// The old folder is set aside only once the new one is whole, so what remains tells how far the
// run got. With the target missing and both leftovers there, the new one is complete and goes in
// place. With only the old one there, it is put back. A new folder without an old one may be half
// built, as the content "ne" for "new" suggests, and is removed even when there is no target.
// Where the target exists, leftovers are just cleared away.
INSTANTIATE_TEST_SUITE_P(
    Stops, InterruptedFolderCopy,
    ::testing::Values(
        StoppedSwap{"NothingLeft",
                    {{"Mods/KLEM Mod/a", "old"}},
                    {{"Mods", "<dir>"}, {"Mods/KLEM Mod", "<dir>"}, {"Mods/KLEM Mod/a", "old"}},
                    {}},
        StoppedSwap{"WhileBuilding",
                    {{"Mods/KLEM Mod/a", "old"}, {"KLEM Mod.klem-new/a", "ne"}},
                    {{"Mods", "<dir>"}, {"Mods/KLEM Mod", "<dir>"}, {"Mods/KLEM Mod/a", "old"}},
                    {"Removing \"<folder>/KLEM Mod.klem-new\", left by a stopped run"}},
        StoppedSwap{"BetweenTheTwoRenames",
                    {{"Mods", "<dir>"}, {"KLEM Mod.klem-old/a", "old"}, {"KLEM Mod.klem-new/a", "new"}},
                    {{"Mods", "<dir>"}, {"Mods/KLEM Mod", "<dir>"}, {"Mods/KLEM Mod/a", "new"}},
                    {"Putting \"<folder>/Mods/KLEM Mod\" in place, as a stopped run was about to",
                     "Removing \"<folder>/KLEM Mod.klem-old\", left by a stopped run"}},
        StoppedSwap{"OldSetAsideAlone",
                    {{"Mods", "<dir>"}, {"KLEM Mod.klem-old/a", "old"}},
                    {{"Mods", "<dir>"}, {"Mods/KLEM Mod", "<dir>"}, {"Mods/KLEM Mod/a", "old"}},
                    {"Putting \"<folder>/Mods/KLEM Mod\" back in its place"}},
        StoppedSwap{"WhileRemovingTheOld",
                    {{"Mods/KLEM Mod/a", "new"}, {"KLEM Mod.klem-old/b", "old"}},
                    {{"Mods", "<dir>"}, {"Mods/KLEM Mod", "<dir>"}, {"Mods/KLEM Mod/a", "new"}},
                    {"Removing \"<folder>/KLEM Mod.klem-old\", left by a stopped run"}},
        StoppedSwap{"ANewFolderNeverPutInPlace",
                    {{"Mods", "<dir>"}, {"KLEM Mod.klem-new/a", "ne"}},
                    {{"Mods", "<dir>"}},
                    {"Removing \"<folder>/KLEM Mod.klem-new\", left by a stopped run"}}),
    [](const ::testing::TestParamInfo<StoppedSwap>& info) { return std::string(info.param.name); });

// The destination holds a file of the same name as the source, so the simulated run passes through
// removal, copying and replacing, and the disk must still match the snapshot taken before it.
TEST_F(FileOperationsTest, SimulationQueriesTheDiskButChangesNothing)
{
    WriteFile(temp / "payload" / "KLEM Mod" / "a.package", "new a");
    WriteFile(temp / "Mods" / "KLEM Mod" / "a.package", "old a");
    const auto before = Snapshot(temp.path());
    const fs::path source = temp / "payload" / "KLEM Mod", destination = temp / "Mods" / "KLEM Mod";

    CopyPath(files, source, destination, FileOpFlags::RemoveExisting | FileOpFlags::Simulate, &log);

    EXPECT_EQ(Snapshot(temp.path()), before);
    // The first two remove notes belong to a.package and then to the folder that held it. The
    // create_directories notes appear although those parents exist, so a simulated log can name
    // steps that a real run would not need.
    const std::vector<RecordingLogger::Line> expected = {
        Info("Copying \"" + Text(source) + "\" to \"" + Text(destination) + "\""),
        Info("Recursively deleting directory \"" + Text(destination) + "\""),
        Warning("Deleting \"" + Text(destination / "a.package") + "\""),
        Simulation("Simulate: std::filesystem::remove"),
        Simulation("Simulate: std::filesystem::remove"),
        Simulation("Simulate: std::filesystem::create_directories"),
        Info("Recursively copying directory \"" + Text(source) + "\"..."),
        Info("Copying \"" + Text(source / "a.package") + "\" to \"" + Text(destination / "a.package") + "\""),
        // the tree is still there, so the child's own pre-step reports its file again
        Warning("Deleting \"" + Text(destination / "a.package") + "\""),
        Simulation("Simulate: std::filesystem::remove"),
        Simulation("Simulate: std::filesystem::create_directories"),
        Warning("Replacing file \"" + Text(destination / "a.package") + "\"..."),
        Simulation("Simulate: std::filesystem::remove"),
        Simulation("Simulate: std::filesystem::rename"),
    };
    EXPECT_EQ(log.lines, expected);
}

TEST_F(FileOperationsTest, AMissingRequiredSourceRaisesAnErrorNamingItUnlessSimulated)
{
    try
    {
        CopyPath(files, temp / "d3d11.dll", temp / "bin" / "d3d11.dll", FileOpFlags::None, &log);
        FAIL() << "no exception";
    }
    catch (const InstallError& error)
    {
#ifdef _WIN32
        // The reason is the system's own text, which differs between systems and languages, so the
        // test asks for it and does not spell it out.
        const std::string reason = std::system_category().message(2); // ERROR_FILE_NOT_FOUND
#else
        const std::string reason = std::generic_category().message(ENOENT);
#endif
        // The right side is a std::string, so the contents are compared and not the pointers.
        EXPECT_EQ(error.what(), "Unable to read \"" + Text(temp / "d3d11.dll") + "\": " + reason);
    }
    EXPECT_EQ(Snapshot(temp / "bin"), (std::map<std::string, std::string>{})) << "a partial file was left";
    // A separate folder name is used because the real attempt above may already have made "bin";
    // only "bin2" can show that the simulated run creates nothing.
    EXPECT_NO_THROW(CopyPath(files, temp / "d3d11.dll", temp / "bin2" / "d3d11.dll", FileOpFlags::Simulate, &log));
    EXPECT_FALSE(fs::exists(temp / "bin2"));
}

TEST_F(FileOperationsTest, AFailedCopyKeepsTheOldFileAndLeavesNothingBehind)
{
    WriteFile(temp / "bin" / "d3d11.dll", "old");
    fs::create_directories(temp / "unreadable.dll"); // opens, but cannot be read as a file

    // The first call has an old file to keep. The second aims at a name that does not exist yet
    // and passes Replacing::Nothing. After both failures the folder may hold only the old file,
    // with no partial copy beside it.
    EXPECT_THROW(ReplaceWithCopy(files, temp / "unreadable.dll", temp / "bin" / "d3d11.dll"), InstallError);
    EXPECT_THROW(ReplaceWithCopy(files, temp / "unreadable.dll", temp / "bin" / "d3d11.pdb", Replacing::Nothing),
                 InstallError);

    EXPECT_EQ(Snapshot(temp / "bin"), (std::map<std::string, std::string>{{"d3d11.dll", "old"}}));
}

// Three copies each meet something already lying at their partial path: a leftover beside an
// existing file, a leftover whose file is new, and a link.
TEST_F(FileOperationsTest, ALeftoverOfAnInterruptedCopyIsReplacedAndALinkThereIsNotFollowed)
{
    WriteFile(temp / "payload" / "d3d11.dll", "new");
    WriteFile(temp / "bin" / "d3d11.dll", "old");
    // The leftover is 20 characters long and the new content 3, so writing over its start without
    // cutting off the rest would show in the final file.
    WriteFile(PartialPathFor(temp / "bin" / "d3d11.dll"), "half of an earlier c");
    WriteFile(temp / "payload" / "readme.txt", "read me");
    WriteFile(PartialPathFor(temp / "bin" / "readme.txt"), "half of an earlier r"); // its file is new
    WriteFile(temp / "home" / "secret.txt", "private");
    WriteFile(temp / "payload" / "d3d11.pdb", "symbols");
    // Writing through this link would put "symbols" into secret.txt. MakeLink reports whether the
    // link could be made; without it the copy still runs as a plain one.
    const bool linked = MakeLink(temp / "home" / "secret.txt", PartialPathFor(temp / "bin" / "d3d11.pdb"), false);

    CopyPath(files, temp / "payload" / "d3d11.dll", temp / "bin" / "d3d11.dll", FileOpFlags::None, &log);
    CopyPath(files, temp / "payload" / "d3d11.pdb", temp / "bin" / "d3d11.pdb", FileOpFlags::None, &log);
    CopyPath(files, temp / "payload" / "readme.txt", temp / "bin" / "readme.txt", FileOpFlags::None, &log);

    // The exact list also shows that no partial file is left once the copies are done.
    EXPECT_EQ(Snapshot(temp / "bin"), (std::map<std::string, std::string>{
                                          {"d3d11.dll", "new"}, {"d3d11.pdb", "symbols"}, {"readme.txt", "read me"}}));
    if (linked)
    {
        EXPECT_EQ(ReadFile(temp / "home" / "secret.txt"), "private");
    }
}

TEST_F(FileOperationsTest, AFolderIsNeverCopiedIntoItselfNorOutOfAFolderThatIsRemovedFirst)
{
    WriteFile(temp / "KLEM Mod" / "a.package", "a");
    WriteFile(temp / "KLEM Mod" / "KLEM Mod" / "b.package", "b");
    const auto before = Snapshot(temp.path());

    // The destination lies inside the source, so the copy would meet its own output while walking
    // the tree.
    EXPECT_THROW(CopyPath(files, temp / "KLEM Mod", temp / "KLEM Mod" / "copy", FileOpFlags::None, &log), InstallError);
    // Here the source lies inside the destination, and RemoveExisting would delete it before it
    // could be copied. Both refusals must come before the first change, or the snapshots would
    // differ.
    EXPECT_THROW(CopyPath(files, temp / "KLEM Mod" / "KLEM Mod", temp / "KLEM Mod", FileOpFlags::RemoveExisting, &log),
                 InstallError);

    EXPECT_EQ(Snapshot(temp.path()), before);
}

// "Game" is a plain file, so "Game/Bin" cannot be created under it. The failure arrives as
// filesystem_error and not as the InstallError raised for a bad source, so callers have to expect
// both.
TEST_F(FileOperationsTest, ADestinationThatCannotBeCreatedRaisesTheLibraryError)
{
    WriteFile(temp / "payload" / "d3d11.dll", "dll");
    WriteFile(temp / "Game", "a file where the directory should be");
    EXPECT_THROW(
        CopyPath(files, temp / "payload" / "d3d11.dll", temp / "Game" / "Bin" / "d3d11.dll", FileOpFlags::None, &log),
        fs::filesystem_error);
    EXPECT_EQ(ReadFile(temp / "Game"), "a file where the directory should be");
}

TEST_F(FileOperationsTest, TableRowsAddTheirFlagsAndTheFirstFailureEndsTheTable)
{
    WriteFile(temp / "payload" / "second.txt", "2");
    const FileTable<3> table = {{
        {FileOpFlags::Optional, "absent.pdb"},
        {FileOpFlags::None, "absent.dll"},
        {FileOpFlags::None, "second.txt"},
    }};

    // The first row is optional and only logs its line. The second is required and missing, so it
    // raises, and second.txt is not copied although its source exists.
    EXPECT_THROW(CopyFileTable(files, temp / "payload", temp / "out", table, FileOpFlags::None, &log), InstallError);

    EXPECT_EQ(log.lines.front(),
              Info("Optional file \"" + Text(temp / "payload" / "absent.pdb") + "\" doesn't exist. Not copying."));
    EXPECT_FALSE(fs::exists(temp / "out" / "second.txt"));

    log.lines.clear();
    // The call's flags are added to those of each row. With Simulate the missing second row no
    // longer raises, so the table runs through to its end and the last line is a rename note.
    CopyFileTable(files, temp / "payload", temp / "out", table, FileOpFlags::Simulate, &log);
    EXPECT_EQ(log.lines.back(), Simulation("Simulate: std::filesystem::rename"));
    EXPECT_FALSE(fs::exists(temp / "out" / "second.txt"));
}

#ifndef _WIN32
// The precious file sits two levels below the link's target, so a removal that descended through
// the link would reach it.
TEST_F(FileOperationsTest, RemovingATreeRemovesALinkInsideItButNotWhatItPointsTo)
{
    WriteFile(temp / "elsewhere" / "saves" / "precious.save", "keep me");
    WriteFile(temp / "KLEM" / "Settings.ini", "s");
    fs::create_directory_symlink(temp / "elsewhere", temp / "KLEM" / "link");

    RemovePath(files, temp / "KLEM", FileOpFlags::None, &log);

    EXPECT_FALSE(fs::exists(temp / "KLEM"));
    EXPECT_EQ(ReadFile(temp / "elsewhere" / "saves" / "precious.save"), "keep me");
}

TEST_F(FileOperationsTest, RemovingALinkToADirectoryRemovesOnlyTheLink)
{
    WriteFile(temp / "elsewhere" / "precious.save", "keep me");
    fs::create_directory_symlink(temp / "elsewhere", temp / "KLEM Mod");

    RemovePath(files, temp / "KLEM Mod", FileOpFlags::None, &log);

    // symlink_status looks at the link itself. Plain exists follows it, and would also say false
    // for a link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "KLEM Mod")));
    EXPECT_EQ(ReadFile(temp / "elsewhere" / "precious.save"), "keep me");
    // A single "Deleting" line, with no "Recursively deleting directory", shows that the link was
    // handled as one entry and not as a folder.
    EXPECT_EQ(log.lines, std::vector<RecordingLogger::Line>{Warning("Deleting \"" + Text(temp / "KLEM Mod") + "\"")});
}

TEST_F(FileOperationsTest, CopyingATreeWithALinkBackIntoItselfFailsInsteadOfRecursingForEver)
{
    WriteFile(temp / "payload" / "KLEM Mod" / "a.package", "a");
    // A relative target is resolved from the folder holding the link, so "loop" leads to
    // "payload", which contains "KLEM Mod" and with it "loop" again, without end.
    fs::create_directory_symlink("..", temp / "payload" / "KLEM Mod" / "loop");

    // A simulated copy walks the source tree too, so it needs the same stop. The second pass
    // starts from whatever the first one left in "Mods", which is why only the error is checked.
    for (const FileOpFlags flags : {FileOpFlags::None, FileOpFlags::Simulate})
    {
        try
        {
            CopyPath(files, temp / "payload" / "KLEM Mod", temp / "Mods" / "KLEM Mod", flags, &log);
            FAIL() << "no exception";
        }
        catch (const InstallError& error)
        {
            EXPECT_STREQ(error.what(), "Unable to copy directory: it holds a link back into itself");
        }
    }
}
#endif
