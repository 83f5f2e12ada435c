// What the player had in the game's folder is kept when the mod's DLL takes
// its place and given back when the mod goes: on real trees, with DLLs that
// mingw-w64's windres gave version resources.
#include <gtest/gtest.h>

#include <functional>

#include "MakeLink.h"
#include "ProcedureSandbox.h"
#include "VersionedDlls.h"
#include "base/Sha256.h"
#include "game/GameLocations.h"
#include "game/InstallRecord.h"
#include "game/InstallRecordFile.h"
#include "game/InstallTables.h"

using namespace engine;

namespace
{
std::size_t CountContaining(const Lines& lines, const std::string& piece)
{
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const RecordingLogger::Line& line) {
        return line.text.find(piece) != std::string::npos;
    }));
}

class KeepAndGiveBackTest : public ProcedureSandbox
{
protected:
    void SetUp() override
    {
        if (!VersionedDll("other-overlay"))
            GTEST_SKIP() << "the versioned test DLLs are built with mingw-w64, which this build did not find";
        WriteFile(payload / "d3d11.dll", Dll("klem-payload"));
    }

    static std::string Dll(const std::string& name) { return ReadFile(*VersionedDll(name)); }

    // The game's folder as the player left it: another program's DLL and its symbols.
    void PutOverlayInPlace()
    {
        WriteFile(bin / "d3d11.dll", Dll("other-overlay"));
        WriteFile(bin / "d3d11.pdb", "overlay symbols");
    }

    std::string Keeping(const std::string& owner) const
    {
        return "d3d11.dll in the game's folder belongs to " + owner + "; keeping it as \"" +
               Text(bin / "d3d11.dll.backup") + "\"";
    }

    const fs::path bin = game / "Game" / "Bin" / "";
    const fs::path record = bin / "KLEM Install Record.txt";
};

TEST_F(KeepAndGiveBackTest, AnotherProgramsDllIsKeptAndGivenBackByteForByte)
{
    PutOverlayInPlace();
    const auto before = Snapshot(game);

    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log))
        << ::testing::PrintToString(log.lines);

    const auto first = std::find(log.lines.begin(), log.lines.end(), Info("Installing DLL and related files..."));
    ASSERT_NE(first, log.lines.end());
    const Lines dllSteps = {
        Info("Installing DLL and related files..."),
        Warning(Keeping("Other Overlay 5.9.2")),
        Info("Backing up file \"" + Text(bin / "d3d11.dll") + "\" to \"" + Text(bin / "d3d11.dll.backup") + "\"..."),
        Info("Backing up file \"" + Text(bin / "d3d11.pdb") + "\" to \"" + Text(bin / "d3d11.pdb.backup") + "\"..."),
        Info("Copying \"" + Text(payload / "d3d11.dll") + "\" to \"" + Text(bin / "d3d11.dll") + "\""),
        Warning("Replacing file \"" + Text(bin / "d3d11.dll") + "\"..."),
        Info("Copying \"" + Text(payload / "d3d11.pdb") + "\" to \"" + Text(bin / "d3d11.pdb") + "\""),
        Info("KLEM DLL is not blocked"),
    };
    EXPECT_EQ(Lines(first, first + std::min<std::ptrdiff_t>(dllSteps.size(), log.lines.end() - first)), dllSteps);
    EXPECT_TRUE(ReadFile(bin / "d3d11.dll") == Dll("klem-payload")) << "not the expected DLL";
    EXPECT_EQ(ReadFile(bin / "d3d11.pdb"), "symbols");
    EXPECT_TRUE(ReadFile(bin / "d3d11.dll.backup") == Dll("other-overlay")) << "not the expected DLL";
    EXPECT_EQ(ReadFile(bin / "d3d11.pdb.backup"), "overlay symbols");
    const auto kept = engine::ReadInstallRecord(platform, record);
    ASSERT_EQ(kept.state, engine::InstallRecordState::Whole);
    const std::vector<engine::KeptFile> expectedKept = {
        {"d3d11.dll", "d3d11.dll.backup", Sha256Hex(Dll("other-overlay")), std::nullopt},
        {"d3d11.pdb", "d3d11.pdb.backup", Sha256Hex("overlay symbols"), std::nullopt},
    };
    EXPECT_EQ(kept.record.keptFiles, expectedKept);

    // A reinstallation finds the mod's own DLL: nothing more is kept, and the
    // record still names the player's file.
    log.lines.clear();
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_EQ(CountContaining(log.lines, "belongs to"), 0u);
    EXPECT_FALSE(fs::exists(bin / "d3d11.dll.backup.1"));
    EXPECT_EQ(engine::ReadInstallRecord(platform, record).record.keptFiles, expectedKept);

    log.lines.clear();
    ASSERT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    const Lines givingBack = {
        Info("Giving back \"" + Text(bin / "d3d11.dll.backup") + "\" as \"" + Text(bin / "d3d11.dll") + "\""),
        Info("Giving back \"" + Text(bin / "d3d11.pdb.backup") + "\" as \"" + Text(bin / "d3d11.pdb") + "\""),
    };
    const auto given = std::find(log.lines.begin(), log.lines.end(), givingBack.front());
    ASSERT_NE(given, log.lines.end());
    EXPECT_EQ(Lines(given, given + std::min<std::ptrdiff_t>(2, log.lines.end() - given)), givingBack);
    // The record goes last, once everything else is done.
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[log.lines.size() - 2], Warning("Deleting \"" + Text(record) + "\""));
    EXPECT_TRUE(Snapshot(game) == before) << "the game's folder is not as the player left it";
}

// The uninstallation removes d3d11.dll and d3d11.pdb only when they are the
// mod's: a second uninstallation, or one after the player copied their own
// DLL over the mod's, leaves the player's files where they are.
TEST_F(KeepAndGiveBackTest, TheUninstallationLeavesAPlayersDllInPlace)
{
    const std::string overlayIsLeft =
        "\"" + Text(bin / "d3d11.dll") + "\" is Other Overlay 5.9.2's d3d11.dll, not the mod's: left in place.";
    {
        SCOPED_TRACE("a second uninstallation");
        PutOverlayInPlace();
        const auto before = Snapshot(game);
        ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
        ASSERT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
        ASSERT_EQ(Snapshot(game), before);
        log.lines.clear();

        EXPECT_FALSE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));

        EXPECT_EQ(Snapshot(game), before);
        EXPECT_TRUE(Contains(log.lines, Warning(overlayIsLeft)));
        EXPECT_EQ(log.Failure(), Error("Uninstaller failed!: KLEM is not installed here: \"" +
                                       Text(bin / "d3d11.dll") + "\" is not the mod's"));
    }
    {
        SCOPED_TRACE("the player's DLL copied over the mod's");
        fs::remove_all(bin);
        WriteFile(bin / "TS4_x64.exe", "MZ");
        ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
        WriteFile(bin / "d3d11.dll", Dll("other-overlay"));
        log.lines.clear();

        EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));

        EXPECT_EQ(ReadFile(bin / "d3d11.dll"), Dll("other-overlay"));
        EXPECT_TRUE(Contains(log.lines, Warning(overlayIsLeft)));
        EXPECT_FALSE(fs::exists(bin / "d3d11.pdb")) << "the mod's symbols are removed";
        EXPECT_FALSE(fs::exists(docs / "Mods" / "KLEM Mod"));
        EXPECT_EQ(log.lines.back(), Info("Uninstallation complete. Thanks for trying KLEM."));
    }
}

// An update that fails gives back the earlier installation whole: its DLL
// over the player's kept one, its documents files, its mod folder and its
// record. The mod folder's place is a file here, which stops the update at
// its last step.
TEST_F(KeepAndGiveBackTest, AFailedUpdateGivesBackTheEarlierInstallationWhole)
{
    PutOverlayInPlace();
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    WriteFile(payload / "d3d11.dll", Dll("klem-earlier"));
    WriteFile(payload / "KLEM" / "Settings.ini", "newer payload settings");
    WriteFile(payload / "KLEM Mod" / "newer.package", "newer");
    WriteFile(docs / "KLEM" / "Settings.ini", "the player's edited settings");
    const auto gameBefore = Snapshot(game);
    fs::remove_all(docs / "Mods");
    WriteFile(docs / "Mods", "a file where the game's Mods folder goes");
    const auto withModsAFile = Snapshot(docs);
    log.lines.clear();

    EXPECT_FALSE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log));

    EXPECT_EQ(log.Failure().text.rfind("Installer failed!: ", 0), 0u) << log.Failure();
    EXPECT_EQ(log.lines.back(), Info("Everything this installation changed has been put back."));
    EXPECT_TRUE(Contains(log.lines, Info("Putting back \"" + Text(bin / "d3d11.dll") +
                                         "\" as it was before the installation")));
    EXPECT_TRUE(Contains(log.lines, Info("Putting back \"" + Text(docs / "KLEM") +
                                         "\" as it was before the installation")));
    EXPECT_EQ(Snapshot(game), gameBefore);
    EXPECT_EQ(Snapshot(docs), withModsAFile);

    // The record given back still gives the player's DLL back.
    fs::remove(docs / "Mods");
    fs::create_directory(docs / "Mods");
    log.lines.clear();
    EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_EQ(ReadFile(bin / "d3d11.dll"), Dll("other-overlay"));
    EXPECT_EQ(ReadFile(bin / "d3d11.pdb"), "overlay symbols");
}

// Whose file is at d3d11.dll: the same product name (in any letter case) or
// the same bytes make it the mod's; anything else another program's.
TEST_F(KeepAndGiveBackTest, AnEarlierReleaseIsReplacedAndAnythingElseIsKept)
{
    struct Case
    {
        const char* what;
        std::string installed;
        std::string payloadDll;
        std::optional<std::string> owner; // empty: the mod's own
    };
    const std::vector<Case> cases = {
        {"an earlier release", Dll("klem-earlier"), Dll("klem-payload"), std::nullopt},
        {"the same bytes without a version resource", "MZ mod", "MZ mod", std::nullopt},
        {"another product", Dll("other-overlay"), Dll("klem-payload"), "Other Overlay 5.9.2"},
        {"a file version only", Dll("frame-limiter"), Dll("klem-payload"), "Frame Limiter 2.0.1"},
        {"no version resource", "MZ something else", Dll("klem-payload"), "another program"},
        {"a payload without one", Dll("klem-earlier"), "MZ mod", "Klem 1.2"},
        {"a table the translations do not name", Dll("unlisted-table"), Dll("klem-payload"), "another program"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        fs::remove_all(bin);
        WriteFile(bin / "TS4_x64.exe", "MZ");
        WriteFile(bin / "d3d11.dll", row.installed);
        WriteFile(payload / "d3d11.dll", row.payloadDll);
        log.lines.clear();

        ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));

        EXPECT_TRUE(ReadFile(bin / "d3d11.dll") == row.payloadDll) << "not the expected DLL";
        EXPECT_TRUE(Contains(log.lines, Warning("Replacing file \"" + Text(bin / "d3d11.dll") + "\"...")));
        if (row.owner)
        {
            EXPECT_TRUE(Contains(log.lines, Warning(Keeping(*row.owner))));
            EXPECT_TRUE(ReadFile(bin / "d3d11.dll.backup") == row.installed) << "not the expected DLL";
            EXPECT_EQ(engine::ReadInstallRecord(platform, record).state, engine::InstallRecordState::Whole);
        }
        else
        {
            EXPECT_EQ(CountContaining(log.lines, "belongs to"), 0u);
            EXPECT_FALSE(fs::exists(bin / "d3d11.dll.backup"));
            // The record says only what the installation placed.
            const auto loaded = engine::ReadInstallRecord(platform, record);
            EXPECT_TRUE(loaded.record.keptFiles.empty());
            EXPECT_TRUE(loaded.record.IsPlaced("d3d11.dll", Sha256Hex(row.payloadDll)));
        }
    }
}

// The uninstallation trusts only a whole record and kept files that are
// byte for byte what was kept; otherwise one line says why and nothing is
// put back, not even the half of a pair that is intact.
TEST_F(KeepAndGiveBackTest, AnAlteredKeptFileOrRecordIsNotPutBack)
{
    struct Case
    {
        const char* what;
        std::function<void()> alter;
        std::string why;
        bool recordStays;
    };
    const std::vector<Case> cases = {
        {"the kept DLL changed", [&] { WriteFile(bin / "d3d11.dll.backup", "MZ changed"); },
         "Not giving back what the installation kept: \"" + Text(bin / "d3d11.dll.backup") +
             "\" is not the file the installation kept",
         false},
        {"the kept symbols are gone", [&] { fs::remove(bin / "d3d11.pdb.backup"); },
         "Not giving back what the installation kept: \"" + Text(bin / "d3d11.pdb.backup") + "\" is gone", false},
        {"the record was altered", [&] { WriteFile(record, ReadFile(record) + "kept\tx\ty\t0\n"); },
         "Not giving back what the installation kept: the install record \"" + Text(record) +
             "\" is not whole or was altered",
         true},
        {"the record cannot be read", [&] { fs::remove(record); fs::create_directory(record); },
         "Not giving back what the installation kept: the install record \"" + Text(record) + "\" cannot be read",
         true},
        {"the record is missing", [&] { fs::remove(record); },
         "Not giving back \"" + Text(bin / "d3d11.dll.backup") + "\": there is no install record \"" + Text(record) +
             "\"",
         false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        fs::remove_all(bin);
        WriteFile(bin / "TS4_x64.exe", "MZ");
        PutOverlayInPlace();
        ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
        row.alter();
        std::map<std::string, std::string> kept;
        for (const char* const name : {"d3d11.dll.backup", "d3d11.pdb.backup"})
            if (fs::is_regular_file(bin / name))
                kept[name] = ReadFile(bin / name);
        log.lines.clear();

        EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));

        EXPECT_EQ(CountContaining(log.lines, "Not giving back"), 1u);
        EXPECT_TRUE(Contains(log.lines, Warning(row.why)));
        EXPECT_EQ(CountContaining(log.lines, "Giving back"), 0u);
        EXPECT_FALSE(fs::exists(bin / "d3d11.dll"));
        EXPECT_FALSE(fs::exists(bin / "d3d11.pdb"));
        for (const auto& [name, content] : kept)
            EXPECT_EQ(ReadFile(bin / name), content) << name;
        EXPECT_EQ(fs::exists(record), row.recordStays);
    }
}

TEST_F(KeepAndGiveBackTest, SimulationsChangeNothingAndSayWhatTheyWouldDo)
{
    PutOverlayInPlace();
    auto before = Snapshot(root);
    InstallMod(platform, {game, docs, payload, InstallFlags::Simulate}, log);
    EXPECT_EQ(Snapshot(root), before);
    EXPECT_TRUE(Contains(log.lines, Warning(Keeping("Other Overlay 5.9.2"))));
    EXPECT_TRUE(Contains(log.lines, Simulation("Simulate: Write install record \"" + Text(record) + "\"")));
    EXPECT_EQ(log.lines.back().level, RecordingLogger::Level::Simulation);

    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    before = Snapshot(root);
    log.lines.clear();
    EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::Simulate}, log));
    EXPECT_EQ(Snapshot(root), before);
    const Lines givingBack = {
        Info("Giving back \"" + Text(bin / "d3d11.dll.backup") + "\" as \"" + Text(bin / "d3d11.dll") + "\""),
        Simulation("Simulate: std::filesystem::rename"),
        Info("Giving back \"" + Text(bin / "d3d11.pdb.backup") + "\" as \"" + Text(bin / "d3d11.pdb") + "\""),
        Simulation("Simulate: std::filesystem::rename"),
    };
    const auto given = std::find(log.lines.begin(), log.lines.end(), givingBack.front());
    ASSERT_NE(given, log.lines.end());
    EXPECT_EQ(Lines(given, given + std::min<std::ptrdiff_t>(givingBack.size(), log.lines.end() - given)), givingBack);
    const Lines ending = {
        Warning("Deleting \"" + Text(record) + "\""),
        Simulation("Simulate: std::filesystem::remove"),
        Info("Uninstallation complete. Thanks for trying KLEM."),
        Simulation("Simulate: This is the end of the simulated uninstallation. Absolutely nothing was changed."),
    };
    ASSERT_GE(log.lines.size(), ending.size());
    EXPECT_EQ(Lines(log.lines.end() - ending.size(), log.lines.end()), ending);
}

// A player's tool kept by an earlier installation, then another tool put over
// the mod: the record keeps the first, which is what the game's folder held
// before the mod came, and the uninstallation gives it back with its symbols;
// the second tool is kept too, under a numbered name, and the log says it
// stays there.
TEST_F(KeepAndGiveBackTest, AKeepForANameAlreadyKeptLeavesTheFirstRecorded)
{
    PutOverlayInPlace();
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    WriteFile(bin / "d3d11.dll", Dll("frame-limiter"));
    fs::remove(bin / "d3d11.pdb");
    log.lines.clear();
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(ReadFile(bin / "d3d11.dll.backup") == Dll("other-overlay")) << "the first kept file was moved";
    EXPECT_TRUE(ReadFile(bin / "d3d11.dll.backup.1") == Dll("frame-limiter")) << "not the expected DLL";
    EXPECT_TRUE(Contains(log.lines, Warning("The install record keeps d3d11.dll.backup from an earlier installation "
                                            "as the d3d11.dll to give back; d3d11.dll.backup.1 is not given back by "
                                            "the uninstallation")));

    ASSERT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));

    EXPECT_TRUE(ReadFile(bin / "d3d11.dll") == Dll("other-overlay")) << "not the expected DLL";
    EXPECT_EQ(ReadFile(bin / "d3d11.pdb"), "overlay symbols");
    EXPECT_TRUE(ReadFile(bin / "d3d11.dll.backup.1") == Dll("frame-limiter")) << "the second tool was lost";
    EXPECT_FALSE(fs::exists(record));
}

// An update of the mod to a release whose DLL has no version resource (as the
// demo payload's): the DLL an earlier installation placed is the mod's by the
// record, not "another program's", and the player's kept files stay the ones
// given back.
TEST_F(KeepAndGiveBackTest, AnUpdateWithoutAVersionResourceKeepsThePlayersFileRecorded)
{
    PutOverlayInPlace();
    WriteFile(payload / "d3d11.dll", "MZ the mod's first release");
    WriteFile(payload / "d3d11.pdb", "first release's symbols");
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    const auto first = engine::ReadInstallRecord(platform, record).record;

    WriteFile(payload / "d3d11.dll", "MZ the mod's second release");
    WriteFile(payload / "d3d11.pdb", "second release's symbols");
    log.lines.clear();
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_EQ(CountContaining(log.lines, "belongs to"), 0u);
    EXPECT_EQ(ReadFile(bin / "d3d11.dll"), "MZ the mod's second release");
    const auto second = engine::ReadInstallRecord(platform, record).record;
    EXPECT_EQ(second.keptFiles, first.keptFiles);
    // What was there and what took its place: either is the mod's to a run after one stopped half-way.
    const std::vector<engine::PlacedFile> placed = {{"d3d11.dll", Sha256Hex("MZ the mod's first release")},
                                                    {"d3d11.dll", Sha256Hex("MZ the mod's second release")},
                                                    {"d3d11.pdb", Sha256Hex("first release's symbols")},
                                                    {"d3d11.pdb", Sha256Hex("second release's symbols")}};
    EXPECT_EQ(second.placedFiles, placed);

    log.lines.clear();
    ASSERT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(ReadFile(bin / "d3d11.dll") == Dll("other-overlay")) << "the player's DLL is not back";
    EXPECT_EQ(ReadFile(bin / "d3d11.pdb"), "overlay symbols");
    for (const auto& entry : fs::directory_iterator(bin))
        EXPECT_EQ(entry.path().filename().string().find(".backup"), std::string::npos)
            << entry.path() << " is left over";
}

// A d3d11.dll that is a link to a tool's DLL elsewhere is kept as the link
// itself, and comes back naming what it named; the tool's file is never
// touched. Symbols without their DLL are kept and given back the same way.
TEST_F(KeepAndGiveBackTest, ALinkAndLoneSymbolsAreKeptAndGivenBackAsTheyWere)
{
    const fs::path tool = root / "tool" / "d3d11.dll";
    WriteFile(tool, Dll("other-overlay"));
    struct Case
    {
        const char* what;
        std::function<bool()> arrange;
        std::string keptWarning;
        bool link;
    };
    const std::vector<Case> cases = {
        {"a link to a tool's DLL", [&] { return MakeLink(tool, bin / "d3d11.dll", false); },
         "d3d11.dll in the game's folder is a link to \"" + tool.string() + "\"; keeping it as \"" +
             Text(bin / "d3d11.dll.backup") + "\"",
         true},
        {"symbols alone",
         [&] {
             WriteFile(bin / "d3d11.pdb", "the player's symbols");
             return true;
         },
         "d3d11.pdb in the game's folder has no d3d11.dll beside it and is not the mod's; keeping it", false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        fs::remove_all(bin);
        WriteFile(bin / "TS4_x64.exe", "MZ");
        if (!row.arrange())
            GTEST_SKIP() << "this system makes no symbolic links here";
        const auto before = Snapshot(game);
        log.lines.clear();

        ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
        EXPECT_TRUE(Contains(log.lines, Warning(row.keptWarning)));
        EXPECT_TRUE(ReadFile(bin / "d3d11.dll") == Dll("klem-payload")) << "not the mod's DLL";
        EXPECT_EQ(ReadFile(bin / "d3d11.pdb"), "symbols");
        EXPECT_EQ(engine::ReadInstallRecord(platform, record).record.keptFiles.size(), 1u);
        ASSERT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));

        EXPECT_TRUE(Snapshot(game) == before) << "the game's folder is not as the player left it";
        EXPECT_TRUE(ReadFile(tool) == Dll("other-overlay")) << "the tool's file changed";
        if (row.link)
        {
            ASSERT_TRUE(fs::is_symlink(bin / "d3d11.dll")) << "the link came back as a copy";
            EXPECT_EQ(fs::read_symlink(bin / "d3d11.dll"), tool);
        }
        EXPECT_EQ(CountContaining(log.lines, "Not giving back"), 0u);
    }
}

// A record damaged by one byte: the uninstallation says what it cannot give
// back, the Wine setting included, and the next installation sets the record
// aside and runs to its end instead of failing half-way.
TEST_F(KeepAndGiveBackTest, ADamagedRecordIsSaidByTheUninstallationAndSetAsideByTheNextInstallation)
{
    PutOverlayInPlace();
    platform.wineOverride = platform::WineDllOverride{true, platform::WineDllOverride::Value::Text, "builtin"};
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    const std::string whole = ReadFile(record);
    WriteFile(record, whole.substr(0, whole.size() - 1));
    const std::string why = "the install record \"" + Text(record) + "\" is not whole or was altered";

    log.lines.clear();
    EXPECT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(Contains(log.lines, Warning("Not giving back what the installation kept: " + why)));
    EXPECT_TRUE(Contains(log.lines, Warning("Not giving back Wine's load order \"d3d11\" of TS4_x64.exe "
                                            "(\"native,builtin\"): " + why)));
    EXPECT_EQ(platform.wineOverride->text, "native,builtin");

    platform.wineOverride->text = "builtin"; // the player's own again: the installation sets and records it
    log.lines.clear();
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(Contains(log.lines, Warning("Starting a new install record: " + why + "; it is kept as \"" +
                                            Text(record) + ".damaged\"")));
    EXPECT_EQ(ReadFile(bin / "KLEM Install Record.txt.damaged"), whole.substr(0, whole.size() - 1));
    EXPECT_EQ(engine::ReadInstallRecord(platform, record).state, engine::InstallRecordState::Whole);
    EXPECT_EQ(log.lines.back(), Info("Installation complete. Looks like everything worked ok."));
}

// A standard account's installer, elevated with an administrator's password,
// runs as the administrator: the documents are still the player's.
TEST(ElevatedUserTest, AnotherAccountsElevationLooksInTheDesktopUsersDocuments)
{
    const TempDir temp;
    const fs::path playerGame = temp / "Player" / "Electronic Arts" / "The Sims 4";
    fs::create_directories(playerGame / "Mods");
    WriteFile(playerGame / "Options.ini", "[options]\n");
    const platform::UserAccount admin{"S-1-5-21-7-500", "PC\\Admin"}, player{"S-1-5-21-7-1001", "PC\\Player"};
    struct Case
    {
        const char* what;
        std::optional<platform::UserAccount> process, desktop;
        std::optional<fs::path> desktopDocuments;
        std::optional<fs::path> found;
        bool told;
    };
    const std::vector<Case> cases = {
        {"another account", admin, player, temp / "Player", playerGame, true},
        {"the same account elevated", player, platform::UserAccount{player.sid, "other spelling"}, temp / "Player",
         std::nullopt, false},
        {"no shell", admin, std::nullopt, temp / "Player", std::nullopt, false},
        {"a system without accounts", std::nullopt, std::nullopt, temp / "Player", std::nullopt, false},
        {"the player's folder unknown", admin, player, std::nullopt, std::nullopt, true},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        FakePlatform platform;
        platform.documents = temp / "Admin";
        platform.processUser = row.process;
        platform.desktopUser = row.desktop;
        platform.desktopUserDocuments = row.desktopDocuments;

        EXPECT_EQ(FindDocumentsDirectory(platform), row.found);
        EXPECT_EQ(platform.calls.desktopUserDocumentsQueries, row.told ? 1 : 0);
        RecordingLogger log;
        InstallMod(platform, {temp / "game", temp / "docs", fs::current_path(), InstallFlags::Simulate}, log);
        const RecordingLogger::Line told = Info("Running as \"PC\\Admin\", elevated on the desktop of \"PC\\Player\": using the "
                               "documents folder of \"PC\\Player\"");
        EXPECT_EQ(Contains(log.lines, told), row.told);
        if (row.told)
        {
            EXPECT_EQ(log.lines[3], told); // after the directories, before anything is done
        }
    }
}
} // namespace

// The record holds the kept files and Wine's load order side by side: an
// uninstallation that can give back only the files (the prefix's registry
// cannot be read) keeps the load order recorded, so that the next one still
// puts the player's value back.
TEST_F(KeepAndGiveBackTest, AWineSettingNotYetGivenBackStaysRecordedWhenTheFilesGoBack)
{
    PutOverlayInPlace();
    platform.wineOverride = platform::WineDllOverride{true, platform::WineDllOverride::Value::Text, "builtin"};
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    ASSERT_EQ(platform.wineOverride->text, "native,builtin");

    platform.wineRegistryFailure = "the registry cannot be read";
    UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log);
    EXPECT_TRUE(ReadFile(bin / "d3d11.dll") == Dll("other-overlay")) << "the player's DLL is not back";
    const auto left = engine::ReadInstallRecord(platform, record);
    ASSERT_EQ(left.state, engine::InstallRecordState::Whole);
    EXPECT_TRUE(left.record.keptFiles.empty());
    ASSERT_EQ(left.record.wineOverrides.size(), 1u);
    EXPECT_EQ(left.record.wineOverrides.front().previousData, std::optional<std::string>("builtin"));

    platform.wineRegistryFailure.reset();
    UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log);
    EXPECT_EQ(platform.wineOverride->text, "builtin");
    EXPECT_FALSE(fs::exists(record));
}
