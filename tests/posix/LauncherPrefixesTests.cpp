// The launchers' settings as they name their Wine prefixes: Heroic's JSON,
// Lutris' YAML in each of its forms, Bottles' folders; and the search for
// the prefix that holds the game among them, on real trees below a home.
#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "game/WinePrefixChoice.h"
#include "launchers/LauncherPrefixes.h"
#include "platform/Platform.h"
#include "procedures/WinePrefixOfRun.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// Checks how launcher settings are turned into Wine prefixes, and which prefix is taken for the
// game. Settings text goes straight to the Lutris and Heroic parsers, whose answer is compared
// with a path, a list or nothing. The LauncherHome tests build real prefixes and settings below a
// temporary home, then ask SearchWinePrefixes for the prefixes holding the game and
// WinePrefixHolding for the one a folder belongs to. The last two tests set HOME and WINEPREFIX in
// the environment and drive WinePrefixOfRun, where FollowGame settles the prefix that Folder,
// Notes and RunPlatform then report on.
struct LutrisCase
{
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique within its
    // instantiation and made of letters, digits and underscores.
    const char* name;
    const char* yaml;
    // The path expected after unquoting, unescaping and unfolding; nullopt where the text must
    // name no prefix.
    std::optional<std::string> prefix;
};

// Shared by both instantiations below: one gives texts that name a prefix, the other texts that
// must give nullopt.
class LutrisSettings : public testing::TestWithParam<LutrisCase>
{
};

TEST_P(LutrisSettings, NameThePrefixOfTheGameSectionOnly)
{
    const auto& c = GetParam();
    const auto prefix = LutrisGamePrefix(c.yaml);
    // Stops the test when one side has a value and the other has not, so that *c.prefix below is
    // read only when it holds a text. The YAML is printed because the case's name alone does not
    // show the input.
    ASSERT_EQ(prefix.has_value(), c.prefix.has_value()) << c.yaml;
    if (prefix)
    {
        EXPECT_EQ(prefix->string(), *c.prefix);
    }
}

// As Lutris writes its settings (PyYAML: block style, a long plain scalar
// folded onto the next line), and the other forms of YAML a file edited by
// hand may take.
INSTANTIATE_TEST_SUITE_P(
    Lutris, LutrisSettings,
    testing::Values(
        LutrisCase{"AsLutrisWritesIt",
                   "game:\n  exe: /home/u/Games/the-sims-4/drive_c/TS4_x64.exe\n  prefix: /home/u/Games/the-sims-4\n"
                   "system:\n  env: {}\nwine:\n  version: lutris-7.2\n",
                   "/home/u/Games/the-sims-4"},
        LutrisCase{"LongPlainValueFoldedOntoTheNextLine",
                   "game:\n  prefix: /home/u/Games/The Sims 4 with a name long enough to be folded by\n    the writer\n",
                   "/home/u/Games/The Sims 4 with a name long enough to be folded by the writer"},
        LutrisCase{"CrLfAndTrailingSpaces", "game:\r\n    prefix: /g/p   \r\n", "/g/p"},
        LutrisCase{"SingleQuoted", "game:\n  prefix: '/home/u/It''s here'\n", "/home/u/It's here"},
        LutrisCase{"DoubleQuotedWithEscapes", "game:\n  prefix: \"/home/u/a \\\"b\\\" \\\\c\"\n",
                   "/home/u/a \"b\" \\c"},
        LutrisCase{"DoubleQuotedUnicodeEscape", "game:\n  prefix: \"/home/u/Les\\u00a0Sims 4\"\n",
                   "/home/u/Les\u00a0Sims 4"},
        LutrisCase{"SpacesInAPlainValue", "game:\n  prefix: /home/u/Games/The Sims 4\n", "/home/u/Games/The Sims 4"},
        LutrisCase{"CommentsAndBlankLinesInTheSection", "game:\n  # where\n\n  exe: x\n  prefix: /p\n", "/p"},
        LutrisCase{"ValueWithAComment", "game:\n  prefix: /p # mine\n", "/p"},
        LutrisCase{"Anchor", "game:\n  prefix: &p /p\n", "/p"},
        LutrisCase{"AliasOfAnAnchorElsewhere", "paths:\n  root: &root /home/u/Games/x\ngame:\n  prefix: *root\n",
                   "/home/u/Games/x"},
        LutrisCase{"Tagged", "game:\n  prefix: !!str /p\n", "/p"},
        LutrisCase{"QuotedKeys", "\"game\":\n  'prefix': /p\n", "/p"},
        LutrisCase{"FlowMapping", "game: {prefix: /p}\n", "/p"},
        LutrisCase{"FlowMappingWithOtherKeys", "game: {exe: x, prefix: '/home/u/the sims 4', args: [a, b]}\n",
                   "/home/u/the sims 4"},
        LutrisCase{"WholeFileInFlowStyle", "{system: {prefix: /not/this}, game: {prefix: /p}}", "/p"},
        LutrisCase{"LiteralBlockScalarWithoutItsLineBreak", "game:\n  prefix: |-\n    /home/u/Games/the-sims-4\n",
                   "/home/u/Games/the-sims-4"},
        LutrisCase{"FoldedBlockScalar", "game:\n  prefix: >-\n    /home/u/Games/The\n    Sims 4\n  exe: x\n",
                   "/home/u/Games/The Sims 4"},
        LutrisCase{"AnIndentedDocumentIsTheSameMapping", "  game:\n    prefix: /p\n", "/p"},
        LutrisCase{"OnlyTheFirstDocument", "game:\n  prefix: /first\n---\ngame:\n  prefix: /second\n", "/first"}),
    [](const auto& info) { return std::string(info.param.name); });

// What names no prefix: a key elsewhere, a value that is no text, and text
// that is no YAML.
INSTANTIATE_TEST_SUITE_P(
    LutrisNamesNothing, LutrisSettings,
    testing::Values(
        LutrisCase{"PrefixOfAnotherSection", "system:\n  prefix: /not/this\ngame:\n  exe: x\n", std::nullopt},
        LutrisCase{"PrefixOfANestedMapping", "game:\n  args:\n    prefix: /nested\n  exe: x\n", std::nullopt},
        LutrisCase{"SectionEndsAtTheNextTopLevelKey", "game:\n  exe: x\nwine:\n  prefix: /wine\n", std::nullopt},
        LutrisCase{"NoGameSection", "prefix: /top\n", std::nullopt},
        LutrisCase{"GameIsAScalar", "game: /p\n", std::nullopt},
        LutrisCase{"DocumentIsASequence", "- game:\n    prefix: /p\n", std::nullopt},
        LutrisCase{"EmptyValue", "game:\n  prefix:\n", std::nullopt},
        LutrisCase{"NullValue", "game:\n  prefix: ~\n", std::nullopt},
        LutrisCase{"EmptyQuotedValue", "game:\n  prefix: ''\n", std::nullopt},
        LutrisCase{"SequenceValue", "game:\n  prefix: [/a, /b]\n", std::nullopt},
        LutrisCase{"MappingValue", "game:\n  prefix:\n    path: /p\n", std::nullopt},
        LutrisCase{"EscapedLineBreak", "game:\n  prefix: \"/p\\n\"\n", std::nullopt},
        LutrisCase{"LiteralBlockScalarKeepingItsLineBreak", "game:\n  prefix: |\n    /p\n", std::nullopt},
        LutrisCase{"EscapedNul", "game:\n  prefix: \"/p\\0q\"\n", std::nullopt},
        LutrisCase{"UnknownEscape", "game:\n  prefix: \"/p\\q\"\n", std::nullopt},
        LutrisCase{"UnclosedQuote", "game:\n  prefix: '/p\n", std::nullopt},
        LutrisCase{"QuoteLeftOpenOverTheKeysAfterIt", "game:\n  prefix: \"/p\nsystem:\n  env: {}\n", std::nullopt},
        LutrisCase{"UnclosedFlowMapping", "game: {prefix: /p\n", std::nullopt},
        LutrisCase{"UndefinedAlias", "game:\n  prefix: *nowhere\n", std::nullopt},
        LutrisCase{"KeyWithoutSpaceAfterColon", "game:\n  prefix:/p\n", std::nullopt},
        LutrisCase{"LongerKeyStartingWithPrefix", "game:\n  prefixes: /p\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The reader takes no more than a settings file may hold, and a nesting too
// deep for the library is refused, not followed down the stack.
TEST(LutrisSettingsBounds, TextBeyondTheCapAndNestingTooDeepNameNothing)
{
    const std::string settings = "game:\n  prefix: /p\n";
    // Fills the text up to exactly the cap with a YAML comment, which leaves the mapping as it
    // was. The 2 taken off are the "#" and the closing line break: settings has 19 bytes, so the
    // filler is the cap less 21.
    std::string atTheCap = settings + "#" + std::string(LauncherSettingsMaxBytes - settings.size() - 2, 'x') + "\n";
    ASSERT_EQ(atTheCap.size(), LauncherSettingsMaxBytes);
    EXPECT_EQ(LutrisGamePrefix(atTheCap), fs::path("/p"));
    // The added blank line changes nothing in what the YAML says, so the length alone, one byte
    // over the cap, must turn the answer into nullopt.
    EXPECT_EQ(LutrisGamePrefix(atTheCap + "\n"), std::nullopt);

    const std::size_t depth = 100000;
    // The brackets are balanced and stand after a complete game section, so a reader that stopped
    // at the prefix would answer /p. Expecting nullopt means the text is refused as a whole.
    const std::string nested = "game:\n  prefix: /p\nother: " + std::string(depth, '[') + std::string(depth, ']') + "\n";
    EXPECT_EQ(LutrisGamePrefix(nested), std::nullopt);
    // Here the nesting is inside the game section itself and never closed, so the reader meets the
    // depth before it could meet a missing end.
    EXPECT_EQ(LutrisGamePrefix("game: " + std::string(depth, '{')), std::nullopt);
}

TEST(HeroicSettings, NameEachGamesPrefixAndAProtonBuildsPfx)
{
    // Each entry but the first two fails in its own way: no winePrefix, a relative path, a number
    // instead of text, and a top-level value that is no object. None of them may keep the good
    // entries from being returned.
    const auto prefixes = HeroicGamePrefixes(R"({
        "Sims": {"winePrefix": "/home/u/Games/Heroic/Prefixes/default/The Sims 4",
                 "wineVersion": {"bin": "/x/wine", "name": "Wine-GE", "type": "wine"}},
        "Other": {"winePrefix": "/home/u/Games/Heroic/Prefixes/default/Other",
                  "wineVersion": {"type": "proton"}},
        "NoWine": {"language": "en"},
        "Relative": {"winePrefix": "Games/x"},
        "NotText": {"winePrefix": 3},
        "version": "v0"})");
    // The vectors are compared in order, and the order is that of the text: sorted by key, "Other"
    // would come before "Sims". The "proton" type adds pfx to the path, while the "wine" type
    // leaves it as written.
    EXPECT_EQ(prefixes, (std::vector<fs::path>{"/home/u/Games/Heroic/Prefixes/default/The Sims 4",
                                               "/home/u/Games/Heroic/Prefixes/default/Other/pfx"}));
}

TEST(HeroicSettings, MalformedTextNamesNothing)
{
    for (const char* text : {"", "{", "[]", "{\"a\": {\"winePrefix\": \"/p\"}", "{\"a\": {\"winePrefix\": \"/p\"}}}",
                             "null", "{\"a\": {\"winePrefix\": \"/p\\u0000q\"}}"})
        EXPECT_TRUE(HeroicGamePrefixes(text).empty()) << text;
}

// A home with an unrelated ~/.wine and the launchers' settings.
class LauncherHome : public testing::Test
{
protected:
    // A prefix whose registry names the game's folder, which holds the game
    // unless withGame is false.
    static void MakeGamePrefix(const fs::path& prefix, bool withGame = true)
    {
        fs::create_directories(prefix / "dosdevices");
        // The target is relative to dosdevices, so c: leads to the drive_c of this same prefix
        // wherever the prefix lies. The link may be made before drive_c exists, as a symbolic link
        // needs no existing target.
        fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
        fs::create_directories(prefix / "drive_c");
        // Backslashes are doubled once for C++ and once for the registry file, so the value read
        // back is C:\Program Files\EA Games\The Sims 4\. Through the c: link that is the folder
        // below drive_c into which the executable is written further down.
        WriteFile(prefix / "system.reg",
                  "WINE REGISTRY Version 2\n\n[Software\\\\Maxis\\\\The Sims 4] 1700000000\n"
                  "\"Install Dir\"=\"C:\\\\Program Files\\\\EA Games\\\\The Sims 4\\\\\"\n");
        WriteFile(prefix / "user.reg", "WINE REGISTRY Version 2\n");
        // The registry names the folder in either case. Without the executable the prefix
        // therefore looks like one from which the game has been removed.
        if (withGame)
            WriteFile(prefix / "drive_c" / "Program Files" / "EA Games" / "The Sims 4" / "Game" / "Bin" /
                          "TS4_x64.exe",
                      "MZ");
    }

    // Writes one game's settings file; settingsFolder is relative to the home and slug becomes the
    // file's name. The prefix goes in as a plain YAML scalar, so a path that needs quoting, such
    // as one containing " #", would be read back differently.
    void Lutris(const fs::path& settingsFolder, const std::string& slug, const fs::path& prefix) const
    {
        WriteFile(m_home / settingsFolder / "games" / (slug + ".yml"),
                  "game:\n  exe: x\n  prefix: " + prefix.string() + "\nsystem: {}\n");
    }

    // Passes the home and the value of WINEPREFIX as arguments, so the tests that use it set no
    // environment variables. Without an argument the search runs as if WINEPREFIX were unset.
    WinePrefixSearch Search(const std::optional<std::string>& winePrefix = std::nullopt) const
    {
        return SearchWinePrefixes(platform::FileSystem(), winePrefix, m_home.path());
    }

    // GoogleTest makes a new fixture object for each test, so the trees one test builds are not
    // seen by the next.
    const TempDir m_home;
};

TEST_F(LauncherHome, EachLaunchersPlacesAreLookedIntoInTheStatedOrder)
{
    const fs::path lutris = m_home / "Games" / "the-sims-4";
    const fs::path lutrisFlatpak = m_home / "Games" / "flatpak-sims";
    const fs::path heroic = m_home / "Games" / "Heroic" / "Prefixes" / "default" / "The Sims 4";
    const fs::path bottle = m_home / ".local" / "share" / "bottles" / "bottles" / "Sims";
    const fs::path flatpakBottle =
        m_home / ".var" / "app" / "com.usebottles.bottles" / "data" / "bottles" / "bottles" / "Sims";
    for (const auto& prefix : {lutris, lutrisFlatpak, heroic / "pfx", bottle, flatpakBottle})
        MakeGamePrefix(prefix);
    // The Flatpak settings are written before the ordinary ones and Heroic's last, unlike the
    // order expected below, so the order in which files were made cannot pass for the search's
    // own.
    Lutris(".var/app/net.lutris.Lutris/data/lutris", "flatpak", lutrisFlatpak);
    Lutris(".config/lutris", "the-sims-4", lutris);
    // Names the folder above pfx: the type "proton" is what makes the search look in heroic /
    // "pfx", where the prefix was made.
    WriteFile(m_home / ".config" / "heroic" / "GamesConfig" / "Sims.json",
              "{\"Sims\": {\"winePrefix\": \"" + heroic.string() + "\", \"wineVersion\": {\"type\": \"proton\"}}}");
    // This one holds the game as well, yet the list expected below does not contain it.
    MakeGamePrefix(m_home / ".wine");

    const auto search = Search();
    EXPECT_EQ(search.gamePrefixes, (std::vector<fs::path>{heroic / "pfx", lutris, lutrisFlatpak, bottle, flatpakBottle}));
    // With several prefixes holding the game, the first of the list is the one chosen.
    EXPECT_EQ(search.chosen, heroic / "pfx");
}

TEST_F(LauncherHome, APrefixCountsOnlyWhereItsRegistryNamesAFolderHoldingTheGame)
{
    const fs::path noGame = m_home / "Games" / "no-game";
    const fs::path noRegistry = m_home / "Games" / "no-registry";
    const fs::path game = m_home / "Games" / "the-sims-4";
    MakeGamePrefix(noGame, false);
    MakeGamePrefix(noRegistry);
    // The executable and user.reg stay in place, so the missing system.reg is the one thing that
    // rules this prefix out.
    fs::remove(noRegistry / "system.reg");
    MakeGamePrefix(game);
    Lutris(".local/share/lutris", "a", noGame);
    Lutris(".local/share/lutris", "b", noRegistry);
    // The good prefix is named in the last of three files in one folder, so the search must go on
    // past the two that do not count.
    Lutris(".local/share/lutris", "c", game);

    EXPECT_EQ(Search().gamePrefixes, std::vector<fs::path>{game});
}

TEST_F(LauncherHome, WineprefixIsLookedIntoFirstAndKeptWhenNoPrefixHoldsTheGame)
{
    const fs::path lutris = m_home / "Games" / "the-sims-4";
    const fs::path other = m_home / "other";
    MakeGamePrefix(lutris);
    Lutris(".config/lutris", "the-sims-4", lutris);
    MakeGamePrefix(other);

    EXPECT_EQ(Search(other.string()).gamePrefixes, (std::vector<fs::path>{other, lutris}));
    // The registry of this prefix still names the game's folder, which is now gone. WINEPREFIX
    // therefore no longer wins, and the Lutris prefix is chosen.
    fs::remove_all(other / "drive_c" / "Program Files");
    EXPECT_EQ(Search(other.string()).chosen, lutris);
    // The Lutris settings still name this folder, but nothing is there any more. With no prefix
    // holding the game, the choice falls back to what WINEPREFIX names.
    fs::remove_all(lutris);
    EXPECT_EQ(Search(other.string()).chosen, other);
}

TEST_F(LauncherHome, APrefixNamedTwiceIsFoundOnce)
{
    const fs::path prefix = m_home / "Games" / "the-sims-4";
    MakeGamePrefix(prefix);
    Lutris(".config/lutris", "a", prefix);
    // Adds "/./" to the end, so the same folder is spelled differently here. With WINEPREFIX it is
    // named three times and must still be counted once, which comparing the paths as text would
    // not give.
    Lutris(".local/share/lutris", "b", prefix / "." / "");
    EXPECT_EQ(Search(prefix.string()).gamePrefixes.size(), 1u);
}

// The folder a game lies in decides the prefix: the nearest one above it.
TEST_F(LauncherHome, APrefixHoldsTheFoldersBelowIt)
{
    const fs::path outer = m_home / "Games" / "outer";
    // Lies inside the drive_c of outer, so a folder below inner has two prefixes above it.
    const fs::path inner = outer / "drive_c" / "inner";
    MakeGamePrefix(outer);
    MakeGamePrefix(inner);
    const fs::path game = inner / "drive_c" / "Program Files" / "EA Games" / "The Sims 4";
    EXPECT_EQ(WinePrefixHolding(platform::FileSystem(), game), inner);
    // The same drive reached through the c: link, with a trailing slash: neither may change the
    // prefix found.
    EXPECT_EQ(WinePrefixHolding(platform::FileSystem(), inner / "dosdevices" / "c:" / "Program Files" / ""), inner);
    EXPECT_EQ(WinePrefixHolding(platform::FileSystem(), outer / "drive_c"), outer);
    // This folder contains prefixes but lies in none; the search goes upwards and must not descend
    // into outer.
    EXPECT_EQ(WinePrefixHolding(platform::FileSystem(), m_home / "Games"), std::nullopt);

    // A Steam library's game folder lies beside its Proton prefix, not in it.
    const fs::path library = m_home / "disk" / "SteamLibrary";
    MakeGamePrefix(library / "steamapps" / "compatdata" / "1222670" / "pfx");
    fs::create_directories(library / "steamapps" / "common" / "The Sims 4");
    EXPECT_EQ(WinePrefixHolding(platform::FileSystem(), library / "steamapps" / "common" / "The Sims 4"),
              library / "steamapps" / "compatdata" / "1222670" / "pfx");
}

// The run's prefix follows the game folder, and the run's platform answers
// from the prefix followed.
TEST_F(LauncherHome, TheRunsPlatformAnswersFromThePrefixOfTheGameFollowed)
{
    const fs::path lutris = m_home / "Games" / "the-sims-4";
    const fs::path bottle = m_home / ".local" / "share" / "bottles" / "bottles" / "Sims";
    MakeGamePrefix(lutris);
    MakeGamePrefix(bottle);
    // Made in the bottle alone, so SystemDirectory shows which of the two prefixes the platform is
    // answering from.
    fs::create_directories(bottle / "drive_c" / "windows" / "system32");
    Lutris(".config/lutris", "the-sims-4", lutris);
    // Set before the platform and the run are created, and declared first so that it is destroyed
    // after both. Unsetting WINEPREFIX keeps a value from the tester's own environment out of the
    // choice.
    const ScopedEnvironment environment({{"HOME", m_home.path().string()}, {"WINEPREFIX", std::nullopt}});
    const auto native = platform::CreateNativePlatform();
    {
        WinePrefixOfRun run(*native);
        // Without a game folder the run settles on the first prefix found: Lutris comes before
        // Bottles, and the bottle is mentioned in a note.
        EXPECT_TRUE(run.FollowGame(std::nullopt));
        EXPECT_EQ(run.Folder(), lutris);
        EXPECT_EQ(run.Notes(),
                  std::vector<std::string>{"The Sims 4 is also installed in the Wine prefix \"" + bottle.string() +
                                           "\"."});
        EXPECT_EQ(run.RunPlatform().SystemDirectory(), std::nullopt); // the Lutris prefix has none

        EXPECT_TRUE(run.FollowGame(bottle / "drive_c" / "Program Files" / "EA Games" / "The Sims 4"));
        // RunPlatform is asked again after FollowGame, and now answers from the bottle instead of
        // the Lutris prefix.
        EXPECT_EQ(run.RunPlatform().SystemDirectory(), bottle / "drive_c" / "windows" / "system32");
        EXPECT_FALSE(run.FollowGame(m_home / "elsewhere")); // in no prefix: the one settled on stays
        EXPECT_EQ(run.Folder(), bottle);
    }
}

TEST_F(LauncherHome, APrefixOtherThanWineprefixIsNamedInTheLog)
{
    const fs::path lutris = m_home / "Games" / "the-sims-4";
    MakeGamePrefix(lutris);
    // WINEPREFIX names a folder that is never created here, while the game lies in the Lutris
    // prefix.
    const ScopedEnvironment environment(
        {{"HOME", m_home.path().string()}, {"WINEPREFIX", (m_home / ".wine").string()}});
    const auto native = platform::CreateNativePlatform();
    WinePrefixOfRun run(*native);
    // Must come before Notes is read, since following the game is what makes the prefix differ
    // from the one WINEPREFIX names. The whole list is compared, so no second note may appear
    // beside this one.
    run.FollowGame(lutris / "drive_c" / "Program Files" / "EA Games" / "The Sims 4");
    EXPECT_EQ(run.Notes(), std::vector<std::string>{"Using the Wine prefix \"" + lutris.string() +
                                                    "\", which holds the game, instead of \"" +
                                                    (m_home / ".wine").string() + "\" that WINEPREFIX names."});
}
} // namespace
