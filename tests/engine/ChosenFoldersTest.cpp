// The file-system operations below a chosen folder on the real system (Wine
// for the Windows program): they work relative to folders opened once, a folder moved
// away after it was opened is still the one worked in, and a link found where
// a folder was stops them before anything is done through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>

#include "MakeLink.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "TreeSnapshot.h"
#include "files/FileOperations.h"
#include "platform/Platform.h"
#include "platform/PlatformOfRun.h"
#include "platform/RunFolders.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// The system's own file operations, which these tests work through on real trees.
const platform::FileSystem files;

const platform::Platform& Native()
{
    static const auto native = platform::CreateNativePlatform();
    return *native;
}

// A chosen folder with the mod's folder in it, and a folder outside that
// holds the same names; the operations work through the platform of a run
// that chose the folder.
class ChosenFolderTree : public testing::Test
{
protected:
    ChosenFolderTree()
        : root(temp / L"chosen"), mod(root / L"Mods" / L"KLEM Mod"), outside(temp / L"outside"),
          folders(std::vector<fs::path>{root}), run(Native(), folders)
    {
        WriteFile(mod / L"a.package", "the mod's");
        WriteFile(mod / L"b.package", "the mod's");
        WriteFile(outside / L"a.package", "the user's");
        WriteFile(outside / L"b.package", "the user's");
        WriteFile(temp / L"payload.package", "new");
    }

    TempDir temp;
    const fs::path root, mod, outside;
    const platform::RunFolders folders;
    const platform::PlatformOfRun run;
};
} // namespace

TEST_F(ChosenFolderTree, EntriesAreListedCreatedRenamedAndRemovedRelativeToTheirFolder)
{

    auto names = run.FolderEntries(mod);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<fs::path>{L"a.package", L"b.package"}));
    EXPECT_TRUE(run.CreateFolders(mod / L"sub" / L"deeper"));
    EXPECT_FALSE(run.CreateFolders(mod / L"sub"));
    EXPECT_EQ(run.KindOf(mod / L"sub" / L"deeper"), platform::EntryKind::Directory);

    run.CopyToNewFileAndRename(temp / L"payload.package", mod / L"c.partial", mod / L"sub" / L"c.package");
    EXPECT_EQ(ReadFile(mod / L"sub" / L"c.package"), "new");
    run.WriteNewFile(mod / L"d.partial", "written");
    run.RenameOver(mod / L"d.partial", mod / L"a.package", true);
    EXPECT_EQ(ReadFile(mod / L"a.package"), "written");
    EXPECT_EQ(run.KindOf(mod / L"d.partial"), platform::EntryKind::Missing);

    EXPECT_TRUE(run.RemoveFile(mod / L"sub" / L"deeper"));
    EXPECT_TRUE(run.RemoveFile(mod / L"sub" / L"c.package"));
    EXPECT_TRUE(run.RemoveFile(mod / L"sub"));
    EXPECT_FALSE(run.RemoveFile(mod / L"sub"));
    EXPECT_FALSE(run.RemoveFile(mod / L"missing" / L"x"));
    EXPECT_EQ(run.KindOf(mod / L"sub"), platform::EntryKind::Missing);
}

// A listing gives each entry's kind, as often as the folder is listed; a
// folder built aside takes the place of another, which ends under a name
// of its own, and a free name is never taken over.
TEST_F(ChosenFolderTree, ListingsTellKindsAndAFolderBuiltAsideIsSwappedIn)
{
    const fs::path staged = root / L"KLEM Mod.new", aside = root / L"KLEM Mod.old";
    WriteFile(staged / L"new.package", "new");
    fs::create_directories(staged / L"scripts");

    for (int listing = 0; listing < 2; ++listing)
    {
        auto entries = run.FolderListing(staged);
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        ASSERT_EQ(entries.size(), 2u) << "listing " << listing;
        EXPECT_EQ(entries[0].name, L"new.package");
        EXPECT_EQ(entries[0].kind, platform::EntryKind::File);
        EXPECT_EQ(entries[1].name, L"scripts");
        EXPECT_EQ(entries[1].kind, platform::EntryKind::Directory);
    }

    const auto replaced = run.SwapInFolder(staged, mod, aside);
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(*replaced == staged || *replaced == aside);
    EXPECT_EQ(Snapshot(mod), (std::map<std::string, std::string>{{"new.package", "new"}, {"scripts", "<dir>"}}));
    EXPECT_EQ(Snapshot(*replaced),
              (std::map<std::string, std::string>{{"a.package", "the mod's"}, {"b.package", "the mod's"}}));

    fs::create_directories(root / L"fresh");
    EXPECT_FALSE(run.SwapInFolder(root / L"fresh", root / L"elsewhere", aside.wstring() + L"2"));
    EXPECT_EQ(run.KindOf(root / L"elsewhere"), platform::EntryKind::Directory);
    EXPECT_THROW(run.RenameToFreeName(*replaced, mod), fs::filesystem_error);
    EXPECT_EQ(ReadFile(mod / L"new.package"), "new");
}

// Every operation on an entry below the link is refused with the link named,
// and nothing outside changes.
TEST_F(ChosenFolderTree, ALinkWhereAFolderWasStopsEveryOperationBelowIt)
{
    fs::remove_all(mod);
    if (!MakeFolderLink(outside, mod))
        GTEST_SKIP() << "this system cannot make a link to a folder";
    const auto before = Snapshot(outside);

    const struct
    {
        const char* name;
        std::function<void()> operation;
    } operations[] = {
        {"remove", [&] { run.RemoveFile(mod / L"a.package"); }},
        {"list", [&] { run.FolderEntries(mod); }},
        {"create a folder", [&] { run.CreateFolders(mod / L"sub"); }},
        {"write", [&] { run.WriteNewFile(mod / L"new.partial", "new"); }},
        {"copy", [&] { run.CopyToNewFile(temp / L"payload.package", mod / L"new.partial", false); }},
        {"copy and rename",
         [&] { run.CopyToNewFileAndRename(temp / L"payload.package", mod / L"new.partial", mod / L"a.package"); }},
        {"rename", [&] { run.RenameOver(mod / L"a.package", mod / L"b.package", false); }},
    };
    for (const auto& operation : operations)
    {
        SCOPED_TRACE(operation.name);
        try
        {
            operation.operation();
            ADD_FAILURE() << "worked through the link";
        }
        catch (const platform::LinkOnTheWayError& failure)
        {
            EXPECT_EQ(failure.Reason(), "\"" + mod.u8string() + "\" is a link");
        }
    }
    EXPECT_EQ(run.KindOf(mod / L"a.package"), platform::EntryKind::Link);
    EXPECT_EQ(Snapshot(outside), before);
}

// A file below the link whose backup name is taken there: backing it up is
// refused, without renaming anything outside, where the search for a free
// numbered name would find every name taken and never end.
TEST_F(ChosenFolderTree, ABackupBelowALinkWhereAFolderWasIsRefused)
{
    fs::remove_all(mod);
    WriteFile(outside / L"a.package.backup", "the user's older");
    if (!MakeFolderLink(outside, mod))
        GTEST_SKIP() << "this system cannot make a link to a folder";
    const auto before = Snapshot(outside);

    RecordingLogger log;
    EXPECT_THROW(BackupFile(platform::FileSystemOfRun(files, folders), mod / L"a.package", FileOpFlags::None, &log),
                 platform::LinkOnTheWayError);
    EXPECT_EQ(Snapshot(outside), before);
}

// Another program moves the mod's folder away and puts a link to a folder
// outside in its place, after the folder was opened: the operations still
// work in the folder they opened, wherever it went, or are refused. Wine
// deletes and renames an entry of a moved folder by its old path, and then
// finds it gone: there they are refused.
TEST_F(ChosenFolderTree, AFolderMovedAwayAfterItWasOpenedIsStillTheOneWorkedIn)
{
    ASSERT_EQ(run.FolderEntries(mod).size(), 2u); // opens the folder
    const fs::path moved = root / L"moved";
    fs::rename(mod, moved);
    if (!MakeFolderLink(outside, mod))
        GTEST_SKIP() << "this system cannot make a link to a folder";
    const auto before = Snapshot(outside);

    run.WriteNewFile(mod / L"c.package", "written");
    bool removed = false, renamed = false;
    try
    {
        removed = run.RemoveFile(mod / L"a.package");
        run.CopyToNewFileAndRename(temp / L"payload.package", mod / L"b.partial", mod / L"b.package");
        renamed = true;
    }
    catch (const std::exception& refused)
    {
        std::cout << "refused: " << refused.what() << '\n';
    }

    EXPECT_EQ(Snapshot(outside), before);
    EXPECT_EQ(ReadFile(moved / L"c.package"), "written");
    if (!RunningUnderWine())
    {
        EXPECT_TRUE(removed);
        EXPECT_TRUE(renamed);
        EXPECT_FALSE(fs::exists(moved / L"a.package"));
        EXPECT_EQ(ReadFile(moved / L"b.package"), "new");
    }
}
