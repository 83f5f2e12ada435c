// A file another program still holds once the wait for it is spent: what the
// install of the DLL reports, and what it leaves. The platform refuses the
// rename as Windows does (FileInUseError); the files are real.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include <optional>
#include <string>
#include <system_error>

#include "FakePlatform.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "TreeSnapshot.h"
#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "files/FileOperations.h"
#include "platform/InUseRetry.h"
#include "platform/PlatformOfRun.h"
#include "platform/RunFolders.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// Renames over one file are refused as held by another program, named or not.
class HeldFilePlatform : public FakePlatform
{
public:
    HeldFilePlatform(fs::path held, std::optional<std::string> holder)
        : m_held(std::move(held)), m_holder(std::move(holder))
    {
    }

    void RenameOver(const platform::RunFolders& run, const fs::path& from, const fs::path& to,
                    bool flush) const override
    {
        if (to == m_held)
            throw platform::FileInUseError("rename", from, to, to,
                                           std::make_error_code(std::errc::device_or_resource_busy), m_holder);
        platform::FileSystem::RenameOver(run, from, to, flush);
    }

private:
    fs::path m_held;
    std::optional<std::string> m_holder;
};

struct HolderCase
{
    const char* name;
    std::optional<std::string> holder;
    std::string reason; // after "Unable to replace "<dll>": "
};

const HolderCase Holders[] = {
    // Another program, unnamed where the system names nobody (always under Wine).
    {"Unnamed", std::nullopt, "the file is in use by another program. Close it, then try again."},
    {"NamedByTheSystem", "Overlay Helper",
     "the file is in use by another program (Overlay Helper). Close it, then try again."},
};

void PrintTo(const HolderCase& held, std::ostream* out)
{
    *out << held.name;
}

class HeldDll : public testing::TestWithParam<HolderCase>
{
protected:
    const TempDir temp;
    const fs::path bin = temp / "game" / "Game" / "Bin";
    const fs::path dll = bin / "d3d11.dll";
    const fs::path payload = temp / "payload" / "d3d11.dll";
};

TEST_P(HeldDll, IsNotReplacedAndTheErrorNamesItAndWhoHoldsIt)
{
    WriteFile(dll, "MZ old");
    WriteFile(payload, "MZ new");
    const HeldFilePlatform held(dll, GetParam().holder);
    const platform::RunFolders folders({temp / "game"});
    RecordingLogger log;

    try
    {
        CopyPath(platform::PlatformOfRun(held, folders), payload, dll, FileOpFlags::None, &log);
        ADD_FAILURE() << "the held DLL was replaced";
    }
    catch (const InstallError& error)
    {
        EXPECT_EQ(error.what(), "Unable to replace " + Quote(dll) + ": " + GetParam().reason);
    }
    EXPECT_EQ(Snapshot(bin), (std::map<std::string, std::string>{{"d3d11.dll", "MZ old"}}))
        << "the DLL changed, or a temporary file was left beside it";
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldDll, testing::ValuesIn(Holders),
                         [](const auto& info) { return std::string(info.param.name); });

// The new files of a folder copied whole are written on threads of their
// own; one of them is held for a moment by another program, as an antivirus
// holds a file just written, and each try at it waits as the run's retry says
// (the system's operations wait so). Only the two tries that find the name
// taken may wait, and they wait the run's pauses, on the copying thread.
class BrieflyHeldPlatform : public FakePlatform
{
public:
    explicit BrieflyHeldPlatform(fs::path heldName) : m_heldName(std::move(heldName)) {}

    void CopyToNewFile(const platform::RunFolders& run, const fs::path& source, const fs::path& newFile,
                       bool flush) const override
    {
        if (newFile.filename() == m_heldName)
        {
            int tries = 0;
            if (!platform::RetryWhileInUse(run.Retry(), [&] { return ++tries > 2; }))
                throw platform::FileInUseError("create", newFile, fs::path(), newFile,
                                               std::make_error_code(std::errc::device_or_resource_busy),
                                               std::nullopt);
        }
        platform::FileSystem::CopyToNewFile(run, source, newFile, flush);
    }

private:
    fs::path m_heldName;
};

TEST(HeldFileInAFolderCopy, IsWaitedForAsTheRunSaysOnTheCopyingThread)
{
    const TempDir temp;
    const fs::path payload = temp / "payload" / "KLEM Mod";
    WriteFile(payload / "a.package", "a");
    WriteFile(payload / "held.package", "held");
    WriteFile(payload / "scripts" / "b.ts4script", "b");
    const fs::path mod = temp / "documents" / "Mods" / "KLEM Mod";
    fs::create_directories(mod.parent_path());

    std::mutex recorded;
    std::vector<std::pair<std::thread::id, platform::InUseRetry::Duration>> pauses;
    platform::InUseRetry brief;
    brief.firstPause = platform::InUseRetry::Duration(3);
    brief.bound = platform::InUseRetry::Duration(1000);
    brief.pause = [&](platform::InUseRetry::Duration pause) {
        const std::lock_guard<std::mutex> lock(recorded);
        pauses.emplace_back(std::this_thread::get_id(), pause);
    };
    const BrieflyHeldPlatform held("held.package");
    const platform::RunFolders folders({temp / "documents"}, brief);
    RecordingLogger log;

    CopyPath(platform::PlatformOfRun(held, folders), payload, mod, FileOpFlags::None, &log);

    EXPECT_EQ(Snapshot(mod), (std::map<std::string, std::string>{{"a.package", "a"},
                                                                  {"held.package", "held"},
                                                                  {"scripts", "<dir>"},
                                                                  {"scripts/b.ts4script", "b"}}));
    ASSERT_EQ(pauses.size(), 2u) << "the copy did not wait as the run says";
    EXPECT_EQ(pauses[0].second, platform::InUseRetry::Duration(3));
    EXPECT_EQ(pauses[1].second, platform::InUseRetry::Duration(6));
    EXPECT_EQ(pauses[0].first, pauses[1].first);
    EXPECT_NE(pauses[0].first, std::this_thread::get_id()) << "the file was not copied on a thread of its own";
}

// Outside a replacement (a backup's rename, an uninstall's removal) the error
// says the same in its own words.
TEST(FileInUseErrorText, NamesTheFileTheUserKnowsAndTheProgramWhenKnown)
{
    const fs::path dll = fs::path("Bin") / "d3d11.dll";
    const fs::path backup = fs::path("Bin") / "d3d11.dll.backup";
    const std::error_code busy = std::make_error_code(std::errc::device_or_resource_busy);

    const platform::FileInUseError renamed("rename", dll, backup, dll, busy, "The Sims 4");
    EXPECT_EQ(std::string(renamed.what()),
              "Unable to rename " + Quote(dll) + ": the file is in use by another program (The Sims 4)");
    EXPECT_EQ(renamed.path1(), dll);
    EXPECT_EQ(renamed.path2(), backup);

    const platform::FileInUseError removed("remove", dll, fs::path(), dll, busy, std::nullopt);
    EXPECT_EQ(std::string(removed.what()),
              "Unable to remove " + Quote(dll) + ": the file is in use by another program");
    EXPECT_EQ(removed.code(), busy);
}
} // namespace
