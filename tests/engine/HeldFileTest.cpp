// A file another program still holds once the wait for it is spent: what the
// install of the DLL reports, and what it leaves. The platform refuses the
// rename as Windows does (FileInUseError); the files are real.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "FakePlatform.h"
#include "files/FileOperations.h"
#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "TreeSnapshot.h"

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

    void RenameOver(const fs::path& from, const fs::path& to, bool flush) const override
    {
        if (to == m_held)
            throw platform::FileInUseError("rename", from, to, to,
                                           std::make_error_code(std::errc::device_or_resource_busy), m_holder);
        platform::FileSystem::RenameOver(from, to, flush);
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
    const platform::ChosenFolders chosen({temp / "game"});
    RecordingLogger log;

    try
    {
        CopyPath(held, payload, dll, FileOpFlags::None, &log);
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
