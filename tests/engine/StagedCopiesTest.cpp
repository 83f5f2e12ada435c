// The copies into a folder being built, made on threads of their own: every
// file handed over arrives whole, and a copy that fails is raised to the
// caller with its own message, after which no copy begins.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TempDir.h"
#include "TreeSnapshot.h"
#include "base/InstallLogger.h"
#include "files/StagedCopies.h"
#include "platform/Platform.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// The system's own file operations, which these tests work through on real trees.
const platform::FileSystem files;
} // namespace

TEST(StagedCopiesTest, EveryFileHandedOverArrivesWhole)
{
    const TempDir temp;
    std::map<std::string, std::string> expected;
    fs::create_directories(temp / "staged");
    {
        StagedCopies copies(files);
        for (int file = 0; file < 200; ++file)
        {
            const std::string name = "file" + std::to_string(file);
            const std::string content(static_cast<std::size_t>(file) * 37, static_cast<char>('a' + file % 26));
            WriteFile(temp / "payload" / name, content);
            copies.Add(temp / "payload" / name, temp / "staged" / name, temp / "shown" / name);
            expected[name] = content;
        }
        copies.Finish();
    }
    EXPECT_EQ(Snapshot(temp / "staged"), expected);
}

TEST(StagedCopiesTest, AFailedCopyIsRaisedWithItsMessageAndNoCopyBeginsAfterIt)
{
    const TempDir temp;
    fs::create_directories(temp / "staged");
    WriteFile(temp / "payload" / "present", "present");
    StagedCopies copies(files);
    copies.Add(temp / "payload" / "missing", temp / "staged" / "missing", temp / "shown" / "missing");

    std::string raised;
    try
    {
        for (int file = 0; file < 1000; ++file)
            copies.Add(temp / "payload" / "present", temp / "staged" / ("file" + std::to_string(file)),
                       temp / "shown" / "file");
        copies.Finish();
    }
    catch (const InstallError& failure)
    {
        raised = failure.what();
    }
    EXPECT_EQ(raised.rfind("Unable to read \"" + Text(temp / "payload" / "missing") + "\": ", 0), 0u) << raised;
    // The failure stops the copies long before the thousandth.
    EXPECT_FALSE(fs::exists(temp / "staged" / "file999"));
    EXPECT_THROW(copies.Finish(), InstallError);
}
