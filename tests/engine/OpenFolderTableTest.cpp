// The table of folders kept open below the chosen folders, and the walk that
// reaches a folder through it, over a handle that records which folder it is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/OpenFolderTable.h"

using namespace engine;

namespace fs = std::filesystem;
using platform::chosen::OpenFolderTable;
using platform::chosen::PathBelow;

namespace
{
// A handle that knows the folder it was opened as.
using FakeHandle = std::string;

// The table takes paths in the one spelling the walk makes (NormalPath): on
// Windows, with its own separators.
const fs::path Chosen = platform::chosen::NormalPath(fs::path("/chosen") / "mods");

// The names of a chain of count folders named "d" below the chosen folder.
PathBelow Chain(std::size_t count)
{
    PathBelow below{std::make_shared<const fs::path>(Chosen), {}};
    for (std::size_t name = 0; name < count; ++name)
        below.names.emplace_back("d");
    return below;
}

// Walks to the folder of below at count, recording every open it makes.
struct Walker
{
    OpenFolderTable<FakeHandle>& table;
    std::vector<std::string> opened;

    FakeHandle Walk(const PathBelow& below, std::size_t count)
    {
        const auto openChosen = [&](const fs::path& folder) {
            opened.push_back("chosen " + folder.generic_string());
            return folder.generic_string();
        };
        const auto openChild = [&](const FakeHandle& parent, const fs::path& name, const fs::path& reached) {
            EXPECT_EQ(parent + "/" + name.generic_string(), reached.generic_string())
                << "a folder was opened relative to another than the one above it";
            opened.push_back(reached.generic_string());
            return reached.generic_string();
        };
        return *platform::chosen::OpenFolderBelow(table, below, count, openChosen, openChild);
    }
};
} // namespace

TEST(OpenFolderTable, ForgettingAFolderLetsGoOfItAndWhatIsBelowItButNotItsNeighbours)
{
    OpenFolderTable<FakeHandle> table(100);
    const fs::path forgotten = Chosen / "b";
    const std::vector<fs::path> below = {forgotten, forgotten / "x", forgotten / "x" / "y"};
    // Names that sort around the forgotten folder's, as strings or as paths.
    const std::vector<fs::path> beside = {Chosen, Chosen / "a", Chosen / "b c", Chosen / "b.backup", Chosen / "b0",
                                          Chosen / "bb", Chosen / "b c" / "x", Chosen / "c"};
    for (const auto& folders : {below, beside})
        for (const auto& folder : folders)
            table.Keep(folder, folder.generic_string());

    table.ForgetFolderAndBelow(forgotten / "x" / ".." / "");

    for (const auto& folder : below)
        EXPECT_EQ(table.Find(folder), nullptr) << folder << " is still open";
    for (const auto& folder : beside)
        EXPECT_NE(table.Find(folder), nullptr) << folder << " was let go";
    EXPECT_EQ(table.Size(), beside.size());
}

TEST(OpenFolderTable, BeyondItsBoundTheFolderUsedLeastRecentlyIsLetGo)
{
    OpenFolderTable<FakeHandle> table(3);
    table.Keep(Chosen / "a", "a");
    table.Keep(Chosen / "b", "b");
    table.Keep(Chosen / "c", "c");
    ASSERT_NE(table.Find(Chosen / "a"), nullptr); // now used after b and c
    const auto held = table.Find(Chosen / "b");
    table.Keep(Chosen / "b" / "d", "d"); // c is now the one used least recently: it goes
    table.Keep(Chosen / "e", "e");        // and then a

    EXPECT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.Find(Chosen / "c"), nullptr);
    EXPECT_EQ(table.Find(Chosen / "a"), nullptr);
    for (const fs::path& kept : {Chosen / "b", Chosen / "b" / "d", Chosen / "e"})
        EXPECT_NE(table.Find(kept), nullptr) << kept;
    EXPECT_EQ(*held, "b") << "a handle in use stays valid";
}

TEST(OpenFolderTable, AWalkGoesOnFromTheDeepestOpenFolderOnItsWay)
{
    OpenFolderTable<FakeHandle> table(100);
    Walker walker{table, {}};
    const PathBelow below = Chain(5);

    EXPECT_EQ(walker.Walk(below, 2), (Chosen / "d" / "d").generic_string());
    EXPECT_EQ(walker.opened, (std::vector<std::string>{"chosen " + Chosen.generic_string(),
                                                       (Chosen / "d").generic_string(),
                                                       (Chosen / "d" / "d").generic_string()}));
    walker.opened.clear();
    walker.Walk(below, 4);
    EXPECT_EQ(walker.opened, (std::vector<std::string>{below.Prefix(3).generic_string(), below.Prefix(4).generic_string()}));
    walker.opened.clear();
    walker.Walk(below, 3);
    EXPECT_EQ(walker.opened, std::vector<std::string>{}) << "an open folder was opened again";

    // A folder let go is opened again from the one above it.
    table.ForgetFolderAndBelow(below.Prefix(2));
    walker.opened.clear();
    walker.Walk(below, 3);
    EXPECT_EQ(walker.opened, (std::vector<std::string>{below.Prefix(2).generic_string(), below.Prefix(3).generic_string()}));
}

// The walks of a copy down a chain far deeper than the bound: each to a folder,
// then back to its parent for the entry beside it. Each folder is opened once.
TEST(OpenFolderTable, AChainDeeperThanTheBoundIsWalkedDownOpeningEachFolderOnce)
{
    constexpr std::size_t Bound = 8;
    constexpr std::size_t Depth = 10 * Bound;
    OpenFolderTable<FakeHandle> table(Bound);
    Walker walker{table, {}};
    const PathBelow below = Chain(Depth);

    for (std::size_t depth = 0; depth <= Depth; ++depth)
    {
        walker.Walk(below, depth);
        if (depth > 0)
            walker.Walk(below, depth - 1); // the entry beside the folder, in its parent
        EXPECT_LE(table.Size(), Bound);
    }
    EXPECT_EQ(walker.opened.size(), Depth + 1) << "a folder on the way down was opened more than once";
}
