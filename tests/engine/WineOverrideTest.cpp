/*
 * Checks how an installer changes, records and gives back Wine's load order for the game's d3d11,
 * against a fake platform that holds the registry values in memory and counts the writes. Two
 * tables drive the setting and the restoring one call at a time: a row gives the registry before,
 * and the test compares the log, the registry after and, for setting, the change handed to the
 * recording callback. Single tests then cover a running Wine server, simulation, an unreadable
 * registry and a recorder that throws. The last group runs whole installations and uninstallations
 * in a sandbox, where the record file on disk carries the change from one run to the next.
 * Throughout, the change has to be recorded before the registry is written.
 */
#include <gtest/gtest.h>

#include <map>

#include "ProcedureSandbox.h"
#include "base/InstallLogger.h"
#include "game/InstallTables.h"
#include "game/WineOverride.h"

using namespace engine;

using platform::WineDllOverride;
using Value = WineDllOverride::Value;

namespace engine::platform
{
// Lives in the type's own namespace so that argument-dependent lookup finds it from inside
// GoogleTest's templates and std::optional's comparison. The text counts even for a missing or
// non-text value, so those have to carry an empty text to equal what Override builds.
bool operator==(const WineDllOverride& a, const WineDllOverride& b)
{
    return a.keyExists == b.keyExists && a.value == b.value && a.text == b.text;
}

// Lets a failed comparison show the members instead of raw bytes. The kind of value appears as its
// enumerator's number.
std::ostream& operator<<(std::ostream& out, const WineDllOverride& o)
{
    return out << "{key " << o.keyExists << ", value " << static_cast<int>(o.value) << ", \"" << o.text << "\"}";
}
} // namespace engine::platform

namespace engine
{
// Quotes the previous data so that an empty string, a value that was there and blank, reads
// differently from none, a value that was not there at all.
std::ostream& operator<<(std::ostream& out, const WineOverrideChange& c)
{
    return out << "{" << c.valueName << ": previous "
               << (c.previousData ? '"' + *c.previousData + '"' : std::string("none")) << ", created key "
               << c.createdKey << '}';
}
} // namespace engine

namespace
{
// Kept apart from the log level because a real run logs this text as information, while a
// simulation logs the same text after "Simulate: ".
const char* const SetLine = "Set Wine to load the mod's d3d11.dll for TS4_x64.exe (native, then built-in)";
const char* const SetWildcardLine =
    "Set Wine to load the mod's d3d11.dll for TS4_x64.exe (native, then built-in, as \"*d3d11\")";

// The values other than the game's "d3d11", by program ("" for every program) and name.
using Others = std::map<std::pair<std::string, std::string>, WineDllOverride>;
// Wildcard and plain names are separate registry values, so each place is a program and name pair.
// The game's own plain "d3d11" has no constant here: the fake holds it in wineOverride.
const std::pair<std::string, std::string> GameWildcard{"TS4_x64.exe", "*d3d11"};
const std::pair<std::string, std::string> GlobalWildcard{"", "*d3d11"};
const std::pair<std::string, std::string> GlobalPlain{"", "d3d11"};

// Leaving out the text gives an empty one, which is what the rows for missing and non-text values
// expect to find.
WineDllOverride Override(bool keyExists, Value value, std::string text = {})
{
    return {keyExists, value, std::move(text)};
}

// What the installation finds in the prefix's registry, and what it logs,
// leaves there and records.
struct SetCase
{
    const char* name;
    std::optional<WineDllOverride> before; // none: no Wine runs the game
    // The complete log in order; an additional line fails the case as much as a missing one.
    Lines log;
    // Describes only the game's plain "d3d11" and its key. When the installation writes "*d3d11"
    // instead, the key can appear while this value stays missing, as in GlobalWildcardBuiltIn:
    // {false, Missing} becomes {true, Missing}.
    std::optional<WineDllOverride> after;
    std::optional<WineOverrideChange> recorded; // none: nothing recorded, nothing written
    // The empty defaults let rows that involve no other value stop after the recorded change.
    Others others = {};      // the other values before
    Others othersAfter = {}; // and after
};

void PrintTo(const SetCase& c, std::ostream* out)
{
    *out << c.name;
}

// A row expects a write unless the first entry is already native, the value is not text, or there
// is no Wine. The recorded change holds the old data, whether the key had to be created, and the
// value's name, "d3d11" unless given. For example, "builtin" in an existing key gives {"builtin",
// false}, and a missing key gives {none, true}. An empty string is old data too, so Disabled
// records "" and not none. With a global "*d3d11" of "builtin", a plain value would be outranked,
// so the change is {none, true, "*d3d11"} and the global value stays untouched.
const SetCase SetCases[] = {
    {"WindowsItself", std::nullopt, {}, std::nullopt, std::nullopt},
    {"NoKey", Override(false, Value::Missing), {Info(SetLine)}, Override(true, Value::Text, ModLoadOrder),
     WineOverrideChange{std::nullopt, true}},
    {"KeyWithoutTheValue", Override(true, Value::Missing), {Info(SetLine)},
     Override(true, Value::Text, ModLoadOrder), WineOverrideChange{std::nullopt, false}},
    {"BuiltInFirst", Override(true, Value::Text, "builtin"),
     {Info("Wine's load order \"d3d11\" of TS4_x64.exe was \"builtin\"; it is replaced, and the uninstallation "
           "puts it back."),
      Info(SetLine)},
     Override(true, Value::Text, ModLoadOrder), WineOverrideChange{"builtin", false}},
    {"Disabled", Override(true, Value::Text, ""),
     {Info("Wine's load order \"d3d11\" of TS4_x64.exe was \"\"; it is replaced, and the uninstallation puts it "
           "back."),
      Info(SetLine)},
     Override(true, Value::Text, ModLoadOrder), WineOverrideChange{"", false}},
    {"NativeFirstAlready", Override(true, Value::Text, " N,b"),
     {Info("Wine already loads the mod's d3d11.dll for TS4_x64.exe (\" N,b\")")}, Override(true, Value::Text, " N,b"),
     std::nullopt},
    {"NotText", Override(true, Value::NotText),
     {Error("Wine's load order \"d3d11\" of TS4_x64.exe is not text and is left as it is: Wine may load its own "
            "d3d11.dll instead of the mod's.")},
     Override(true, Value::NotText), std::nullopt},
    // Wine reads "*d3d11" before "d3d11", the game's key before the global one.
    {"GlobalWildcardBuiltIn", Override(false, Value::Missing),
     {Info("Wine's load order \"*d3d11\" for every program is \"builtin\", which Wine reads before \"d3d11\": the "
           "mod's is set as \"*d3d11\" of TS4_x64.exe, which Wine reads before it."),
      Info(SetWildcardLine)},
     Override(true, Value::Missing), WineOverrideChange{std::nullopt, true, "*d3d11"},
     {{GlobalWildcard, Override(true, Value::Text, "builtin")}},
     {{GlobalWildcard, Override(true, Value::Text, "builtin")},
      {GameWildcard, Override(true, Value::Text, ModLoadOrder)}}},
    {"GameWildcardBuiltInOverTheGamesNative", Override(true, Value::Text, "native,builtin"),
     {Info("Wine's load order \"*d3d11\" of TS4_x64.exe was \"builtin\"; it is replaced, and the uninstallation "
           "puts it back."),
      Info(SetWildcardLine)},
     Override(true, Value::Text, "native,builtin"), WineOverrideChange{"builtin", false, "*d3d11"},
     {{GameWildcard, Override(true, Value::Text, "builtin")}},
     {{GameWildcard, Override(true, Value::Text, ModLoadOrder)}}},
    {"GameWildcardNativeFirst", Override(true, Value::Missing),
     {Info("Wine already loads the mod's d3d11.dll for TS4_x64.exe (\"n,b\")")}, Override(true, Value::Missing),
     std::nullopt, {{GameWildcard, Override(true, Value::Text, "n,b")}},
     {{GameWildcard, Override(true, Value::Text, "n,b")}}},
    {"GlobalPlainBuiltInIsOutrankedByTheGamesValue", Override(false, Value::Missing), {Info(SetLine)},
     Override(true, Value::Text, ModLoadOrder), WineOverrideChange{std::nullopt, true},
     {{GlobalPlain, Override(true, Value::Text, "builtin")}}, {{GlobalPlain, Override(true, Value::Text, "builtin")}}},
};

// GoogleTest builds a new fixture for each row, so the write counter and the records start empty
// every time.
class SetModLoadOrderCases : public testing::TestWithParam<SetCase>
{
protected:
    FakePlatform platform;
    RecordingLogger log;
    std::vector<std::optional<WineOverrideChange>> records;
    // Stands in for the code that stores the record. Checking the write count inside the callback
    // is what proves the order; after the call, both would have happened and the order could no
    // longer be seen.
    RecordWineOverride record = [this](const WineOverrideChange& change) {
        // The registry is still as it was when the change is recorded.
        EXPECT_EQ(platform.calls.wineOverrideWrites, 0);
        records.push_back(change);
    };
};

TEST_P(SetModLoadOrderCases, LogsLeavesAndRecordsWhatItChanged)
{
    const SetCase& c = GetParam();
    platform.wineOverride = c.before;
    platform.otherWineOverrides = c.others;
    SetModLoadOrder(platform, {}, record, FileOpFlags::None, &log);

    EXPECT_EQ(log.lines, c.log);
    EXPECT_EQ(platform.wineOverride, c.after);
    // Without Wine there is no registry to compare, so the other values are checked only when the
    // row has one.
    if (c.before)
    {
        // The size has to be compared before the loop: operator[] inserts a missing place, which
        // would hide a value that was never written from a later count.
        EXPECT_EQ(platform.otherWineOverrides.size(), c.othersAfter.size());
        for (const auto& [place, value] : c.othersAfter)
            EXPECT_EQ(platform.otherWineOverrides[place].text, value.text) << place.first << ' ' << place.second;
    }
    // Fatal on purpose, because front() below is undefined on an empty vector.
    ASSERT_EQ(records.size(), c.recorded ? 1u : 0u);
    if (c.recorded)
    {
        EXPECT_EQ(records.front(), c.recorded);
        EXPECT_EQ(platform.calls.lastWineProgram, "TS4_x64.exe");
        // The name written must be the name recorded, or the uninstallation would give back the
        // wrong one of "d3d11" and "*d3d11".
        EXPECT_EQ(platform.calls.lastWineDll, c.recorded->valueName);
    }
    else
        EXPECT_EQ(platform.calls.wineOverrideWrites, 0);
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Registry, SetModLoadOrderCases, testing::ValuesIn(SetCases),
                         [](const auto& info) { return std::string(info.param.name); });

class WineOverrideTest : public testing::Test
{
protected:
    FakePlatform platform;
    RecordingLogger log;
    // These tests need only know whether the recorder ran, so the change itself is not kept.
    int recordCalls = 0;
    RecordWineOverride record = [this](const WineOverrideChange&) { ++recordCalls; };
};

// Both directions throw before writing, and setting throws before the recorder is called, so no
// record can claim a change that did not happen.
TEST_F(WineOverrideTest, NothingIsWrittenWhileWinesServerRunsForThePrefix)
{
    platform.wineOverride = Override(true, Value::Text, "builtin");
    platform.wineServerRunning = true;
    EXPECT_THROW(SetModLoadOrder(platform, {}, record, FileOpFlags::None, &log), InstallError);
    EXPECT_EQ(platform.calls.wineOverrideWrites, 0);
    EXPECT_EQ(recordCalls, 0);

    // The value has to be the mod's own here. With another one, restoring would find nothing of
    // its own to give back and the case would not reach a write.
    platform.wineOverride = Override(true, Value::Text, ModLoadOrder);
    EXPECT_THROW(RestoreLoadOrder(platform, WineOverrideChange{"builtin", false}, FileOpFlags::None, &log),
                 InstallError);
    EXPECT_EQ(platform.calls.wineOverrideWrites, 0);
}

// A simulation takes the same decisions and logs the same texts with a prefix, but skips the
// writes, the recorder and the stop for a running server.
TEST_F(WineOverrideTest, ASimulationSaysWhatItWouldSetAndWritesNothing)
{
    platform.wineOverride = Override(false, Value::Missing);
    platform.wineServerRunning = true; // nothing is written, so nothing is lost either
    SetModLoadOrder(platform, {}, record, FileOpFlags::Simulate, &log);
    EXPECT_EQ(log.lines, Lines({Simulation(std::string("Simulate: ") + SetLine)}));

    // Gives the simulated restore something to put back: the mod's value is in place, and the "b"
    // of the change is the old data the log has to name.
    platform.wineOverride = Override(true, Value::Text, ModLoadOrder);
    EXPECT_TRUE(RestoreLoadOrder(platform, WineOverrideChange{"b", true}, FileOpFlags::Simulate, &log));
    EXPECT_EQ(log.lines.back(),
              Simulation("Simulate: Put back Wine's load order \"d3d11\" of TS4_x64.exe: \"b\""));
    EXPECT_EQ(platform.calls.wineOverrideWrites, 0);
    EXPECT_EQ(recordCalls, 0);
}

// Neither direction throws when the registry cannot be read. Setting logs an error, since the mod
// may then not load, while restoring logs a warning and returns false. The platform's reason comes
// without a full stop, which the log line adds.
TEST_F(WineOverrideTest, ARegistryThatCannotBeReadIsAWarningAndChangesNothing)
{
    platform.wineRegistryFailure = "Wine's registry file \"/prefix/user.reg\" cannot be read";
    SetModLoadOrder(platform, {}, record, FileOpFlags::None, &log);
    EXPECT_FALSE(RestoreLoadOrder(platform, WineOverrideChange{}, FileOpFlags::None, &log));
    EXPECT_EQ(log.lines, Lines({Error("Unable to set Wine to load the mod's d3d11.dll: Wine's registry file "
                                      "\"/prefix/user.reg\" cannot be read."),
                                Warning("Unable to give back Wine's load order \"d3d11\" of TS4_x64.exe: Wine's "
                                        "registry file \"/prefix/user.reg\" cannot be read.")}));
    EXPECT_EQ(recordCalls, 0);
}

// The recorder's exception has to pass through to the caller with the registry unchanged. Writing
// first would leave a replaced value whose old data is known nowhere.
TEST_F(WineOverrideTest, AChangeThatCannotBeRecordedIsNotMade)
{
    platform.wineOverride = Override(false, Value::Missing);
    const RecordWineOverride failing = [](const WineOverrideChange&) {
        throw InstallError("Unable to write the record");
    };
    EXPECT_THROW(SetModLoadOrder(platform, {}, failing, FileOpFlags::None, &log), InstallError);
    EXPECT_EQ(platform.wineOverride, Override(false, Value::Missing));
}

// The uninstallation gives back what the installation recorded, and only
// while the value is still the one it set.
struct RestoreCase
{
    const char* name;
    // What the installation would have recorded: the old data, or none for a value it created, and
    // whether it created the key as well.
    WineOverrideChange change;
    WineDllOverride before;
    Lines log;
    WineDllOverride after;
};

void PrintTo(const RestoreCase& c, std::ostream* out)
{
    *out << c.name;
}

// The current value decides between three outcomes. The mod's own load order is given back; a
// value equal to the recorded old state is reported as already back; anything else is left alone.
// With "builtin" recorded, finding "n" matches neither, so "n" stays. A created key goes together
// with the created value, but in RemovedAlready the value is gone already and the key is left
// where it is.
const RestoreCase RestoreCases[] = {
    {"CreatedValueAndKey", {std::nullopt, true}, Override(true, Value::Text, ModLoadOrder),
     {Info("Removed Wine's load order \"d3d11\" of TS4_x64.exe that the installation set")},
     Override(false, Value::Missing)},
    {"CreatedValueInAKeyThatWasThere", {std::nullopt, false}, Override(true, Value::Text, ModLoadOrder),
     {Info("Removed Wine's load order \"d3d11\" of TS4_x64.exe that the installation set")},
     Override(true, Value::Missing)},
    {"ReplacedValue", {"builtin", false}, Override(true, Value::Text, ModLoadOrder),
     {Info("Put back Wine's load order \"d3d11\" of TS4_x64.exe: \"builtin\"")},
     Override(true, Value::Text, "builtin")},
    {"ChangedSince", {"builtin", true}, Override(true, Value::Text, "n"),
     {Info("Wine's load order \"d3d11\" of TS4_x64.exe was changed since the installation and is left as it is.")},
     Override(true, Value::Text, "n")},
    // A run that gave the value back and stopped before the record said so.
    {"RemovedAlready", {std::nullopt, true}, Override(true, Value::Missing),
     {Info("Wine's load order \"d3d11\" of TS4_x64.exe is already as it was before the installation.")},
     Override(true, Value::Missing)},
    {"PutBackAlready", {"builtin", false}, Override(true, Value::Text, "builtin"),
     {Info("Wine's load order \"d3d11\" of TS4_x64.exe is already as it was before the installation.")},
     Override(true, Value::Text, "builtin")},
    {"ReplacedSinceAValueThatWasCreated", {std::nullopt, true}, Override(true, Value::Text, "builtin"),
     {Info("Wine's load order \"d3d11\" of TS4_x64.exe was changed since the installation and is left as it is.")},
     Override(true, Value::Text, "builtin")},
};

class RestoreLoadOrderCases : public testing::TestWithParam<RestoreCase>
{
};

TEST_P(RestoreLoadOrderCases, GivesBackOnlyTheValueItSet)
{
    const RestoreCase& c = GetParam();
    FakePlatform platform;
    RecordingLogger log;
    platform.wineOverride = c.before;
    // True in every row, including those that leave the value alone: a value changed by someone
    // else is a finished restore, not a failed one.
    EXPECT_TRUE(RestoreLoadOrder(platform, c.change, FileOpFlags::None, &log));
    EXPECT_EQ(log.lines, c.log);
    EXPECT_EQ(platform.wineOverride, c.after);
}

INSTANTIATE_TEST_SUITE_P(Registry, RestoreLoadOrderCases, testing::ValuesIn(RestoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the first entry counts, so "b,n" is not native first although it names native.
TEST(PutsNativeFirst, ReadsTheFirstEntryOfALoadOrderAsWineDoes)
{
    // Case and surrounding blanks do not matter, and a blank entry is skipped: " ,native" has
    // native as its first real entry.
    for (const char* native : {"native,builtin", "n,b", "n", "N", " ,native", "native"})
        EXPECT_TRUE(PutsNativeFirst(native)) << native;
    // An order with no real entry, such as "" or " , ", does not put native first, and neither
    // does an unknown word.
    for (const char* other : {"builtin,native", "b,n", "b", "", " , ", "disabled"})
        EXPECT_FALSE(PutsNativeFirst(other)) << other;
}

// The whole procedures, with the install record between them.
class WineOverrideProcedures : public ProcedureSandbox
{
protected:
    // The record lies beside the game's program, in the folder that also receives the DLL.
    fs::path RecordFile() const { return game / "Game" / "Bin" / InstallRecordFileName; }
};

// Traces "builtin" through two installations and one uninstallation. The second run sees the mod's
// order in the registry; were that recorded as the old data, the uninstallation would put back the
// mod's own value and "builtin" would be lost.
TEST_F(WineOverrideProcedures, AReplacedValueIsRecordedAndPutBackEvenAfterAReinstallation)
{
    platform.wineOverride = Override(true, Value::Text, "builtin");
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(Contains(log.lines, Info(SetLine)));
    ASSERT_TRUE(fs::exists(RecordFile()));

    // A second installation finds its own value and must not forget the first one's.
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_EQ(platform.wineOverride, Override(true, Value::Text, ModLoadOrder));

    // Cleared so that the line looked for below can come only from the uninstallation.
    log.lines.clear();
    ASSERT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(Contains(log.lines, Info("Put back Wine's load order \"d3d11\" of TS4_x64.exe: \"builtin\"")));
    EXPECT_EQ(platform.wineOverride, Override(true, Value::Text, "builtin"));
    EXPECT_FALSE(fs::exists(RecordFile())) << "a record with nothing left in it";
}

// "*d3d11" in the global key, as prefix set-up tools write it, is read before
// any "d3d11": the installation outranks it with the game's own "*d3d11",
// alongside the "d3d11" an earlier installation set, and the uninstallation
// gives both back, so the registry is as the player had it.
TEST_F(WineOverrideProcedures, AWildcardLoadOrderIsOutrankedAndEverythingIsGivenBack)
{
    platform.wineOverride = Override(true, Value::Text, "builtin");
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    ASSERT_EQ(platform.wineOverride, Override(true, Value::Text, ModLoadOrder));

    // The global wildcard appears between the two installations, so the record ends up with two
    // changes: "d3d11" that replaced "builtin", and "*d3d11" that was created.
    platform.otherWineOverrides = {{GlobalWildcard, Override(true, Value::Text, "builtin")}};
    log.lines.clear();
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(Contains(log.lines, Info(SetWildcardLine)));
    EXPECT_EQ(platform.otherWineOverrides[GameWildcard].text, ModLoadOrder);

    log.lines.clear();
    ASSERT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(Contains(log.lines, Info("Removed Wine's load order \"*d3d11\" of TS4_x64.exe that the installation "
                                         "set")));
    EXPECT_TRUE(Contains(log.lines, Info("Put back Wine's load order \"d3d11\" of TS4_x64.exe: \"builtin\"")));
    EXPECT_EQ(platform.wineOverride, Override(true, Value::Text, "builtin"));
    // Uses count because operator[] would create the very entry whose absence is being checked.
    EXPECT_EQ(platform.otherWineOverrides.count(GameWildcard), 0u);
    EXPECT_FALSE(fs::exists(RecordFile()));
}

// A registry the installation cannot read leaves the mod unloaded: the files
// are installed, and the log's end and the unattended exit status say so.
TEST_F(WineOverrideProcedures, AnUnreadableRegistryEndsTheInstallationWithAnError)
{
    platform.wineOverride = Override(false, Value::Missing);
    platform.wineRegistryFailure = "Wine's registry file \"/prefix/user.reg\" cannot be read";
    // Still true: the unreadable registry is an error in the log, not a failure that undoes the
    // installed files.
    EXPECT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(Contains(log.lines, Error("Unable to set Wine to load the mod's d3d11.dll: Wine's registry file "
                                          "\"/prefix/user.reg\" cannot be read.")));
    // The closing line has to differ from the usual one, as the error itself may be far up in the
    // log.
    EXPECT_EQ(log.lines.back(), Info("Installation complete, but with the errors above: the mod may not load until "
                                     "they are fixed."));
}

// The error thrown for the running server ends the whole procedure: it returns false, logs the
// reason, and leaves neither a changed value nor a record.
TEST_F(WineOverrideProcedures, ARunningWineFailsTheInstallationBeforeTheRegistryIsWritten)
{
    platform.wineOverride = Override(false, Value::Missing);
    platform.wineServerRunning = true;
    EXPECT_FALSE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_TRUE(Contains(log.lines, Error("Installer failed!: Wine is still running in the game's prefix. Close the "
                                          "game and Steam (or run wineserver -k), then run the installer again.")));
    EXPECT_EQ(platform.wineOverride, Override(false, Value::Missing));
    EXPECT_FALSE(fs::exists(RecordFile()));
}

// The text in the registry equals what the installation would set, so it cannot tell whose value
// it is; the record alone decides. The installation finds native first and records nothing, and
// the uninstallation therefore has nothing to give back.
TEST_F(WineOverrideProcedures, WithoutARecordTheUninstallationLeavesTheValueAlone)
{
    platform.wineOverride = Override(true, Value::Text, ModLoadOrder); // set by the user, or another program
    ASSERT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    ASSERT_TRUE(UninstallMod(platform, {game, docs, payload, InstallFlags::None}, log));
    EXPECT_EQ(platform.wineOverride, Override(true, Value::Text, ModLoadOrder));
    EXPECT_EQ(platform.calls.wineOverrideWrites, 0);
}
} // namespace
