// Another program of the user's swaps a folder the procedures work in with a
// link to a folder outside, as fast as it can (renameat2 with RENAME_EXCHANGE),
// while installations and uninstallations run on a real tree: nothing outside
// may ever be removed, created or changed, whichever moment the swap hits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <set>
#include <thread>

#include "FakePlatform.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "TreeSnapshot.h"
#include "WorkingDirectory.h"
#include "procedures/Procedures.h"

using namespace engine;

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace fs = std::filesystem;

namespace
{
// How long each case lets the two sides race.
constexpr auto RaceTime = std::chrono::milliseconds(1500);

struct SwappedFolder
{
    const char* name;
    const char* folder; // below the sandbox, the folder that is swapped
};

const SwappedFolder SwappedFolders[] = {
    {"ModFolder", "docs/Mods/KLEM Mod"},
    {"GameBin", "game/Game/Bin"},
    {"ModsDocumentsFolder", "docs/KLEM"},
};

void PrintTo(const SwappedFolder& swapped, std::ostream* out)
{
    *out << swapped.folder;
}

int ExchangeNames(const fs::path& one, const fs::path& other)
{
    return static_cast<int>(
        syscall(SYS_renameat2, AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE));
}

bool IsLinkAt(const fs::path& path)
{
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Swaps folder with a link beside it to outside until stopped. A link the
// procedures removed is planted again, and where the folder is missing (an
// uninstallation removed it) the link takes its name.
class FolderSwapper
{
public:
    FolderSwapper(const fs::path& folder, const fs::path& outside)
        : m_folder(folder), m_beside(folder.string() + ".swap"), m_outside(outside),
          m_thread([this] { Run(); })
    {
    }
    ~FolderSwapper() { Stop(); }

    // Stops swapping and puts the folder back under its name, without links.
    void Stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
        for (const fs::path& name : {m_folder, m_beside})
            if (IsLinkAt(name))
                fs::remove(name);
        if (!fs::exists(m_folder) && fs::exists(m_beside))
            fs::rename(m_beside, m_folder);
        fs::remove_all(m_beside);
    }

    long Swaps() const { return m_swaps; }

private:
    void Run()
    {
        while (!m_stop)
        {
            if (ExchangeNames(m_folder, m_beside) == 0)
            {
                ++m_swaps;
                continue;
            }
            if (!IsLinkAt(m_beside) && ::access(m_beside.c_str(), F_OK) != 0)
                ::symlink(m_outside.c_str(), m_beside.c_str());
            if (::access(m_folder.c_str(), F_OK) != 0 && !IsLinkAt(m_folder))
                ::symlink(m_outside.c_str(), m_folder.c_str());
        }
    }

    const fs::path m_folder, m_beside, m_outside;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_swaps{0};
    std::thread m_thread;
};

class FolderSwapRace : public testing::TestWithParam<SwappedFolder>
{
protected:
    FolderSwapRace()
        : root(fs::canonical(temp.path())), game(root / "game"), docs(root / "docs"), payload(root / "payload"),
          outside(root / "home" / "outside")
    {
        WriteFile(game / "Game" / "Bin" / "TS4_x64.exe", "MZ");
        WriteFile(docs / "Options.ini", "[options]\nforcedx9 = 1\n");
        fs::create_directories(docs / "Mods");
        WriteFile(payload / "d3d11.dll", "MZ mod");
        WriteFile(payload / "d3d11.pdb", "symbols");
        WriteFile(payload / "KLEM" / "Settings.ini", "payload settings");
        WriteFile(payload / "KLEM" / "Data" / "notes.txt", "the mod's notes");
        for (int file = 0; file < 20; ++file)
            WriteFile(payload / "KLEM Mod" / ("part-" + std::to_string(file) + ".package"), "package");
        platform.modules[payload / "d3d11.dll"] = {};

        // The outside folder holds every name the procedures remove or write,
        // and many files besides, as a user's folder would.
        for (const char* name : {"d3d11.dll", "d3d11.pdb", "Settings.ini", "Companion.ini", "part-0.package",
                                 "part-1.package", "Options.ini"})
            WriteFile(outside / name, std::string("the user's own ") + name);
        WriteFile(outside / "Data" / "notes.txt", "the user's notes");
        for (int file = 0; file < 300; ++file)
            WriteFile(outside / ("photo-" + std::to_string(file) + ".jpg"), "a photo");
    }

    TempDir temp;
    FakePlatform platform;
    const fs::path root, game, docs, payload, outside;
};
} // namespace

TEST_P(FolderSwapRace, NothingOutsideIsEverRemovedCreatedOrChanged)
{
    const SwappedFolder& swapped = GetParam();
    const fs::path folder = root / fs::path(swapped.folder);
    const WorkingDirectory inPayload(payload);
    RecordingLogger log;
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    const auto before = Snapshot(root / "home");

    int installs = 0, uninstalls = 0, completed = 0;
    std::set<std::string> failures;
    FolderSwapper swapper(folder, outside);
    const auto end = std::chrono::steady_clock::now() + RaceTime;
    while (std::chrono::steady_clock::now() < end)
    {
        log.lines.clear();
        const bool install = (installs + uninstalls) % 2 == 0;
        const bool done = install ? InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log)
                                  : UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log);
        ++(install ? installs : uninstalls);
        completed += done ? 1 : 0;
        if (!done && log.lines.size() >= 2)
        {
            std::string failure = log.Failure().text;
            for (auto at = failure.find(root.string()); at != std::string::npos; at = failure.find(root.string()))
                failure.replace(at, root.string().size(), "<sandbox>");
            failures.insert(failure);
        }
    }
    swapper.Stop();

    const auto after = Snapshot(root / "home");
    std::size_t removed = 0, created = 0, changed = 0;
    for (const auto& [name, content] : before)
    {
        const auto found = after.find(name);
        removed += found == after.end() ? 1 : 0;
        changed += found != after.end() && found->second != content ? 1 : 0;
    }
    for (const auto& entry : after)
        created += before.count(entry.first) == 0 ? 1 : 0;
    std::cout << installs << " installations and " << uninstalls << " uninstallations (" << completed
              << " completed) against " << swapper.Swaps() << " swaps of " << swapped.folder << '\n';
    for (const auto& failure : failures)
        std::cout << "  failed with: " << failure << '\n';
    EXPECT_GT(swapper.Swaps(), 0) << "the folder was never swapped: the race did not run";
    EXPECT_EQ(removed, 0u) << "outside entries removed, of " << before.size();
    EXPECT_EQ(created, 0u) << "outside entries created";
    EXPECT_EQ(changed, 0u) << "outside files changed";

    // Once the swapping stops, the procedures work again on the same tree.
    log.lines.clear();
    EXPECT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log))
        << log.lines.back().text;
    EXPECT_EQ(ReadFile(docs / "Mods" / "KLEM Mod" / "part-19.package"), "package");
    EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log)) << log.lines.back().text;
    EXPECT_FALSE(fs::exists(docs / "Mods" / "KLEM Mod"));
    EXPECT_EQ(Snapshot(root / "home"), before);
}

INSTANTIATE_TEST_SUITE_P(Swaps, FolderSwapRace, testing::ValuesIn(SwappedFolders),
                         [](const auto& info) { return std::string(info.param.name); });
