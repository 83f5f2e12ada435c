// The game's DLL held by another program (an antivirus, an overlay) while the
// install replaces it or the uninstall removes it: the engine waits for it for
// a while, and then stops with the file whole. A helper program holds it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "HeldByAnotherProgram.h"
#include "RecordingLogger.h"
#include "SystemPlatform.h"
#include "TempDir.h"
#include "TreeSnapshot.h"
#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "files/FileOperations.h"
#include "game/InstallTables.h"
#include "platform/InUseRetry.h"
#include "platform/Platform.h"
#include "platform/PlatformOfRun.h"
#include "platform/RunFolders.h"
#include "platform/windows/WindowsFileHolder.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
using Tree = std::map<std::string, std::string>;

// The game's folder with the mod's older DLL, and the payload of a newer one.
class HeldDll : public testing::Test
{
public:
    HeldDll()
    {
        WriteFile(dll, "MZ old KLEM");
        WriteFile(payload / "d3d11.dll", "MZ new KLEM");
    }

    const TempDir temp;
    const fs::path game = temp / "The Sims 4";
    const fs::path bin = game / "Game" / "Bin";
    const fs::path dll = bin / "d3d11.dll";
    const fs::path payload = temp / "payload";
    RecordingLogger log;
};

// An operation of the install or the uninstall on the DLL, as they do it,
// and the folder it leaves when it completes.
struct DllOperation
{
    const char* name;
    std::function<void(const platform::FileSystem&, const HeldDll&, RecordingLogger&)> run;
    Tree completed;
};

const DllOperation Operations[] = {
    {"InstallReplacesIt",
     [](const platform::FileSystem& system, const HeldDll& test, RecordingLogger& log) {
         CopyFileTable(system, test.payload, test.bin, GameBinFiles, FileOpFlags::None, &log);
     },
     {{"d3d11.dll", "MZ new KLEM"}}},
    {"InstallBacksItUp",
     [](const platform::FileSystem& system, const HeldDll& test, RecordingLogger& log) {
         BackupFile(system, test.dll, FileOpFlags::None, &log);
     },
     {{"d3d11.dll.backup", "MZ old KLEM"}}},
    {"UninstallRemovesIt",
     [](const platform::FileSystem& system, const HeldDll& test, RecordingLogger& log) {
         RemovePath(system, test.dll, FileOpFlags::None, &log);
     },
     {}},
};

void PrintTo(const DllOperation& operation, std::ostream* out)
{
    *out << operation.name;
}

class HeldDllOperations : public HeldDll, public testing::WithParamInterface<DllOperation>
{
};

// Held for a moment, as a scan holds a file: the operation waits it out.
TEST_P(HeldDllOperations, CompleteWhenTheOtherProgramLetsGoWithinTheWait)
{
    const platform::RunFolders folders({game});
    const HeldByAnotherProgram holder(dll, 1500);
    ASSERT_TRUE(holder.Holding()) << "the helper program did not hold the DLL";
    ASSERT_TRUE(RefusesDeletion(dll)) << "the DLL is held but may be removed";

    GetParam().run(platform::FileSystemOfRun(SystemPlatform(), folders), *this, log);

    EXPECT_TRUE(holder.EndedAfterItsTime());
    EXPECT_EQ(Snapshot(bin), GetParam().completed);
}

// Held for longer than the wait: it stops with the file named, the DLL whole
// and nothing beside it. The wait is shortened here; its pauses are counted.
TEST_P(HeldDllOperations, StopWithTheFileWholeWhenTheOtherProgramHoldsOn)
{
    std::vector<platform::InUseRetry::Duration> pauses;
    platform::InUseRetry brief;
    brief.bound = platform::InUseRetry::Duration(400);
    brief.pause = [&](platform::InUseRetry::Duration pause) {
        pauses.push_back(pause);
        Sleep(static_cast<DWORD>(pause.count()));
    };
    const platform::RunFolders folders({game}, brief);
    const HeldByAnotherProgram holder(dll, 60000);
    ASSERT_TRUE(holder.Holding()) << "the helper program did not hold the DLL";

    std::string error;
    try
    {
        GetParam().run(platform::FileSystemOfRun(SystemPlatform(), folders), *this, log);
        ADD_FAILURE() << "the held DLL was changed";
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
    }

    // Windows' Restart Manager names the helper; Wine's names nobody.
    const std::string file = Quote(dll);
    const std::string named = ": the file is in use by another program (klem_file_holder";
    const bool replacing = GetParam().completed.count("d3d11.dll") != 0;
    const char* const operation = replacing ? "replace " : GetParam().completed.empty() ? "remove " : "rename ";
    const std::string unnamed = std::string("Unable to ") + operation + file +
                                (replacing ? ": the file is in use by another program. Close it, then try again."
                                           : ": the file is in use by another program");
    EXPECT_TRUE(error == unnamed || error.find(file + named) != std::string::npos) << error;
    EXPECT_EQ(Snapshot(bin), (Tree{{"d3d11.dll", "MZ old KLEM"}}));
    EXPECT_EQ(std::accumulate(pauses.begin(), pauses.end(), platform::InUseRetry::Duration(0)), brief.bound)
        << "the operation stopped before the wait was spent";
}

INSTANTIATE_TEST_SUITE_P(Operations, HeldDllOperations, testing::ValuesIn(Operations),
                         [](const auto& info) { return std::string(info.param.name); });

// The program named in the error: the helper while it holds the DLL, never
// this program itself, which is no other program.
TEST_F(HeldDll, TheRestartManagerNamesTheOtherProgramButNeverThisOne)
{
    {
        const HeldByAnotherProgram holder(dll, 60000);
        ASSERT_TRUE(holder.Holding()) << "the helper program did not hold the DLL";
        const auto named = platform::ProgramHoldingFiles({dll});
        if (!named)
            GTEST_SKIP() << "the Restart Manager names no program here (Wine's answers every question with an "
                            "empty list)";
        EXPECT_NE(named->find("klem_file_holder"), std::string::npos) << *named;
    }
    const HANDLE held = CreateFileW(dll.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const platform::OwnedHandle heldHere(held);
    EXPECT_EQ(platform::ProgramHoldingFiles({dll}), std::nullopt);
}
} // namespace
