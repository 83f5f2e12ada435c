// The procedures on trees that hold traps: links planted below the chosen
// folders, payloads that are incomplete or hold links, a payload that is the
// installed copy itself, and earlier backups. Nothing in the home folder beside
// the sandbox may change, and nothing the user had may be lost.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "MakeLink.h"
#include "ProcedureSandbox.h"

using namespace engine;

namespace
{
using SafeInstall = ProcedureSandbox;

// Builds the error text the procedures log for a link, for example "Installer failed!: Unable to
// install: ", then the quoted path and "is a link".
std::string LinkFailure(const char* procedure, const char* action, const fs::path& path)
{
    return std::string(procedure) + "!: " + action + ": \"" + Text(path) + "\" is a link";
}

// One link to plant and the outcome expected. The paths are kept as text with '/', and Below turns
// them into real paths once the sandbox's root is known.
struct LinkTrap
{
    const char* name;
    const char* link;   // below the sandbox
    const char* target; // below the sandbox; need not exist
    // Selects the kind of link to make, as links to folders and links to files are made by
    // different helpers.
    bool folder;
    const char* stoppedAt; // the link the procedure names, below the sandbox; null: it completes
};

// Every link leads into the home folder; the procedures must stop at a link
// among the folders they work in, and replace a link at a file's name.
const LinkTrap InstallTraps[] = {
    {"SettingsFileLinksToAHomeFile", "docs/KLEM/Companion.ini", "home/secret.txt", false, nullptr},
    {"DanglingSettingsFileLink", "docs/KLEM/Companion.ini", "home/created.txt", false, nullptr},
    {"UserSettingsLinkToAHomeFile", "docs/KLEM/Settings.ini", "home/Settings.ini", false, nullptr},
    {"InstalledDllLinksToAHomeFile", "game/Game/Bin/d3d11.dll", "home/secret.txt", false, nullptr},
    {"InstalledModFolderLinksHome", "docs/Mods/KLEM Mod", "home", true, nullptr},
    {"FolderInsideTheModsDocumentsLinksToDocuments", "docs/KLEM/Data", "home/Documents", true, "docs/KLEM/Data"},
    {"ModsDocumentsFolderLinksHome", "docs/KLEM", "home", true, "docs/KLEM"},
    {"ModsFolderLinksHome", "docs/Mods", "home", true, "docs/Mods"},
    {"GameBinLinksHome", "game/Game/Bin", "home", true, "game/Game/Bin"},
};

// GoogleTest finds this by argument type and uses it to show a parameter in its messages, in place
// of the struct's raw bytes.
void PrintTo(const LinkTrap& trap, std::ostream* out)
{
    *out << trap.link << " -> " << trap.target;
}

// Has its own class, separate from the uninstall one, because a list of traps is bound to a suite
// by the class name.
class InstallLinkTraps : public SafeInstall, public testing::WithParamInterface<LinkTrap>
{
};

class UninstallLinkTraps : public SafeInstall, public testing::WithParamInterface<LinkTrap>
{
};

// A path below root written with '/', in the system's own form.
fs::path Below(const fs::path& root, const char* relative)
{
    // The log prints paths with the system's separators, so an expected text built with '/' would
    // not match on Windows.
    return root / fs::path(relative).make_preferred();
}

// Puts trap's link in place, replacing what the sandbox has there.
bool Plant(const fs::path& root, const LinkTrap& trap)
{
    const fs::path link = Below(root, trap.link);
    // Removes a link itself and not what it leads to, so clearing the place cannot harm the
    // target.
    fs::remove_all(link);
    // The parent may not exist yet: docs/KLEM, for one, is made by the first installation.
    fs::create_directories(link.parent_path());
    return trap.folder ? MakeFolderLink(Below(root, trap.target), link)
                       : MakeLink(Below(root, trap.target), link, false);
}
} // namespace

TEST_P(InstallLinkTraps, NothingOutsideTheChosenFoldersChanges)
{
    const LinkTrap& trap = GetParam();
    // Gives the payload a Data folder, so that the trap at docs/KLEM/Data lies in the way of
    // something to be copied.
    WriteFile(payload / "KLEM" / "Data" / "notes.txt", "the mod's notes");
    if (!Plant(root, trap))
        GTEST_SKIP() << "this system cannot make a link at " << trap.link;
    // Taken after planting, so only the procedure can account for a difference. The local name
    // hides the fixture's member, hence this->home.
    const auto home = Snapshot(this->home);

    InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log);

    // Checked ahead of the skip and the early return, so it holds for completed and stopped runs
    // alike. For the dangling link, writing through it would show up as a new created.txt.
    EXPECT_EQ(Snapshot(this->home), home);
    if (trap.stoppedAt == nullptr && trap.folder && RunningUnderWine())
        GTEST_SKIP() << "Wine removes no link to a folder (RemoveDirectoryW follows it), so the installation stops "
                        "there; the home folder was checked unchanged";
    if (trap.stoppedAt != nullptr)
    {
        ASSERT_GE(log.lines.size(), 2u);
        EXPECT_EQ(log.Failure(),
                  Error(LinkFailure("Installer failed", "Unable to install", Below(root, trap.stoppedAt))));
        // A stopped run installs nothing, so the checks below apply only to traps where the link
        // is replaced.
        return;
    }
    EXPECT_EQ(log.lines.back(), Info("Installation complete. Looks like everything worked ok."));
    const fs::path replaced = Below(root, trap.link);
    // symlink_status looks at the entry itself. A check that followed the link would see the
    // target and could not tell that the link was still there.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(replaced))) << "the link was kept";
    EXPECT_TRUE(fs::exists(replaced));
    EXPECT_EQ(ReadFile(game / "Game" / "Bin" / "d3d11.dll"), "MZ mod");
    EXPECT_EQ(ReadFile(docs / "Mods" / "KLEM Mod" / "klem.package"), "package");
}

INSTANTIATE_TEST_SUITE_P(Traps, InstallLinkTraps, testing::ValuesIn(InstallTraps),
                         [](const auto& info) { return std::string(info.param.name); });

// Links at folders the uninstallation works through. Each row needs a stoppedAt, since the test
// builds a path from it without checking for null.
const LinkTrap UninstallTraps[] = {
    {"ModsDocumentsFolderLinksHome", "docs/KLEM", "home", true, "docs/KLEM"},
    {"ModsFolderLinksHome", "docs/Mods", "home", true, "docs/Mods"},
    {"GameBinLinksHome", "game/Game/Bin", "home", true, "game/Game/Bin"},
};

TEST_P(UninstallLinkTraps, NothingOutsideTheChosenFoldersIsRemoved)
{
    const LinkTrap& trap = GetParam();
    // The home folder holds what the procedure would remove through the link.
    WriteFile(home / "d3d11.dll", "home's dll");
    // Has the name that Mods/KLEM Mod would lead to if docs/Mods were followed into the home
    // folder. The d3d11.dll above does the same for Game/Bin.
    WriteFile(home / "KLEM Mod" / "home.package", "home's package");
    InstallMod(platform, {game, docs, payload, InstallFlags::None}, log);
    // Planting comes after a real installation and replaces the installed folder with the link.
    // For Game/Bin, the install record goes with it.
    if (!Plant(root, trap))
        GTEST_SKIP() << "this system cannot make a link at " << trap.link;
    const auto home = Snapshot(this->home);
    log.lines.clear();

    UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log);

    EXPECT_EQ(Snapshot(this->home), home);
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.Failure(),
              Error(LinkFailure("Uninstaller failed", "Unable to uninstall", Below(root, trap.stoppedAt))));
}

INSTANTIATE_TEST_SUITE_P(Traps, UninstallLinkTraps, testing::ValuesIn(UninstallTraps),
                         [](const auto& info) { return std::string(info.param.name); });

// A linked options file is the user's own arrangement, so it is written through, unlike the mod's
// files, where a link is replaced.
TEST_F(SafeInstall, AnOptionsFileKeptAsALinkIsEditedWhereItIsAndBackedUpAsAFile)
{
    // Windows line ends let the test see that the edit changes the value and leaves the rest of
    // the bytes alone.
    WriteFile(home / "shared" / "Options.ini", "[options]\r\nforcedx9 = 1\r\n");
    fs::remove(docs / "Options.ini");
    if (!MakeLink(home / "shared" / "Options.ini", docs / "Options.ini", false))
        GTEST_SKIP() << "this system cannot make a link to a file";

    InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log);

    EXPECT_EQ(log.lines.back(), Info("Installation complete. Looks like everything worked ok."));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(docs / "Options.ini")));
    EXPECT_EQ(ReadFile(home / "shared" / "Options.ini"), "[options]\r\nforcedx9 = 0\r\n");
    // A backup that copied the link would lead to the edited file and lose the old value.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(docs / "Options.ini.backup")));
    EXPECT_EQ(ReadFile(docs / "Options.ini.backup"), "[options]\r\nforcedx9 = 1\r\n");
    EXPECT_EQ(Snapshot(home / "shared").size(), 1u) << "a temporary file was left beside the options";
}

// The payload has to be checked as a whole before the first change, because an unsafe entry may
// lie deep in a folder that is copied late.
TEST_F(SafeInstall, UnsafeEntriesInThePayloadStopTheInstallationBeforeAnythingChanges)
{
    const struct
    {
        const char* name;
        fs::path entry; // below the payload
        std::function<bool(const fs::path&)> make;
        const char* what;
    } cases[] = {
        {"a file link", fs::path("KLEM Mod") / "key.package",
         [&](const fs::path& at) { return MakeLink(home / "secret.txt", at, false); }, "is a link"},
        {"a folder link", fs::path("KLEM") / "home", [&](const fs::path& at) { return MakeLink(home, at, true); }, "is a link"},
#ifndef _WIN32
        {"a pipe", fs::path("KLEM Mod") / "pipe.package", [](const fs::path& at) { return mkfifo(at.c_str(), 0600) == 0; },
         "is not a file or a folder"},
#endif
    };
    // An installed mod that would be lost if its folder were cleared before the payload was
    // refused.
    WriteFile(docs / "Mods" / "KLEM Mod" / "old.package", "installed");
    for (const auto& unsafe : cases)
    {
        SCOPED_TRACE(unsafe.name);
        const fs::path entry = payload / unsafe.entry;
        if (!unsafe.make(entry))
        {
            std::cout << "skipped " << unsafe.name << ": this system cannot make one\n";
            // Moves on to the next entry, since a system that cannot make one kind may still make
            // another.
            continue;
        }
        // Covers the three folders that must stay unchanged and leaves out the payload, which
        // holds the entry under test.
        const auto before = Snapshot(game), documents = Snapshot(docs), home = Snapshot(this->home);
        log.lines.clear();

        InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log);

        EXPECT_EQ(Snapshot(game), before);
        EXPECT_EQ(Snapshot(docs), documents);
        EXPECT_EQ(Snapshot(this->home), home);
        EXPECT_EQ(log.Failure(),
                  Error("Installer failed!: Unable to install: \"" + Text(entry) + "\" in the payload " + unsafe.what));
        // Takes the entry out again so that the next case meets only its own. For a link, this
        // removes the link and not its target.
        fs::remove(entry);
    }
}

// The user unpacked the mod where it goes and started the installer there: the
// payload's entries are the installed ones, and copying one onto itself must
// not remove or back up the only copy.
TEST_F(SafeInstall, APayloadThatIsTheInstalledCopyIsLeftAsItIs)
{
    const fs::path bin = game / "Game" / "Bin";
    // Each row covers one overlap: in the first the DLL is its own destination, in the second the
    // mod's folder is.
    const struct
    {
        const char* name;
        fs::path payload;
        fs::path itself; // the entry copied onto itself
    } cases[] = {
        {"started in the game's folder", bin, bin / "" / "d3d11.dll"},
        {"started in the Mods folder", docs / "Mods", docs / "Mods" / "KLEM Mod"},
    };
    for (const auto& place : cases)
    {
        SCOPED_TRACE(place.name);
        MakePayload(place.payload);
        // Registers the DLL at its new path with default values, so that the fake platform can
        // load it from there.
        platform.modules[place.payload / "d3d11.dll"] = {};
        const auto before = Snapshot(place.payload);
        log.lines.clear();
        // The payload is passed as the current directory, as when the installer is started from
        // the folder it was unpacked in.
        const WorkingDirectory there(place.payload);

        InstallMod(platform, {game, docs, fs::current_path(), InstallFlags::None}, log);

        EXPECT_EQ(log.lines.back(), Info("Installation complete. Looks like everything worked ok."));
        EXPECT_TRUE(Contains(log.lines, Info("\"" + Text(place.itself) +
                                             "\" is already in place: it is the source itself. Not copying.")));
        // Nothing but the install record, which the game's folder holds after
        // any installation.
        auto after = Snapshot(place.payload);
        // Does nothing for the Mods case, where the record lies in the game's folder and so
        // outside this snapshot.
        after.erase("KLEM Install Record.txt");
        EXPECT_EQ(after, before);
    }
}

// Higher numbers are newer: an existing backup moves to the first free number, and the plain
// .backup name belongs to the latest run.
TEST_F(SafeInstall, RepeatedInstallationsKeepEveryOlderBackup)
{
    WriteFile(docs / "KLEM" / "Settings.ini", "user settings");
    WriteFile(docs / "KLEM" / "Settings.ini.backup", "user's own backup");

    // Options.ini starts without a backup. Run 1 saves the value 1 to .backup; run 2 moves that to
    // .backup.1 and saves 0; run 3 moves the 0 to .backup.2 and saves 0 again.
    for (int run = 0; run < 3; ++run)
        InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log);

    EXPECT_EQ(ReadFile(docs / "Options.ini"), "[options]\nforcedx9 = 0\n");
    EXPECT_EQ(ReadFile(docs / "Options.ini.backup.1"), "[options]\nforcedx9 = 1\n") << "the original is lost";
    EXPECT_EQ(ReadFile(docs / "Options.ini.backup.2"), "[options]\nforcedx9 = 0\n");
    EXPECT_EQ(ReadFile(docs / "Options.ini.backup"), "[options]\nforcedx9 = 0\n");
    // Settings.ini starts with a backup, so its numbers run one ahead. Run 1 moves the user's own
    // backup to .1, run 2 moves "user settings" to .2, and run 3 moves the first saved payload
    // settings to .3.
    EXPECT_EQ(ReadFile(docs / "KLEM" / "Settings.ini.backup.1"), "user's own backup");
    EXPECT_EQ(ReadFile(docs / "KLEM" / "Settings.ini.backup.2"), "user settings");
    EXPECT_EQ(ReadFile(docs / "KLEM" / "Settings.ini.backup"), "payload settings");
    EXPECT_EQ(ReadFile(docs / "KLEM" / "Settings.ini.backup.3"), "payload settings");
}
