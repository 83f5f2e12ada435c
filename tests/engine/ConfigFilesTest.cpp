/*
 * Runs WriteCompanionSettings and ModifyGameOptions on real files in a temporary folder and
 * compares the resulting bytes with the expected text. The fixture's folder, recording logger and
 * fake platform are handed to the function under test, and then the file and, in most tests, the
 * recorded lines are checked. The log grows with each call, so tests that make several calls clear
 * it before they look at the exact lines or the last one. The options edit makes a backup first,
 * so its tests also look at the copy beside the file.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "base/InstallLogger.h"
#include "game/ConfigFiles.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
#ifdef _WIN32
const std::string LineBreak = "\r\n"; // the settings file is written in text mode
#else
const std::string LineBreak = "\n";
#endif

// GoogleTest builds a new fixture for each test, so a test starts with an empty log and a folder
// of its own; rows of a loop inside one test share both unless they make their own.
class ConfigFilesTest : public ::testing::Test
{
protected:
    TempDir temp;
    RecordingLogger log;
    FakePlatform platform; // its Windows paths are the paths themselves outside its drives
};
} // namespace

TEST_F(ConfigFilesTest, CompanionSettingsQuoteTheGameDirectory)
{
    // If the file were overwritten without being cut, the tail of this text would remain after the
    // closing quote and the comparison would fail.
    WriteFile(temp / "KLEM" / "Companion.ini", "older and much longer content that must go entirely");
    WriteCompanionSettings(platform, temp / "KLEM", fs::u8path("D:\\Games\\S4 \"beta\"\\"), FileOpFlags::None, &log);

    // Each backslash is doubled and each quote gets a backslash before it. The name's last
    // backslash shows why: left single, it would escape the quote that closes the value. No line
    // break follows the value.
    EXPECT_EQ(ReadFile(temp / "KLEM" / "Companion.ini"),
              "[general]" + LineBreak + "installDirectory = \"D:\\\\Games\\\\S4 \\\"beta\\\"\\\\\"");
    EXPECT_EQ(log.lines, std::vector<RecordingLogger::Line>{Info("Writing KLEM Companion settings file...")});
}

TEST_F(ConfigFilesTest, CompanionSettingsKeepNonAsciiTextAsUtf8)
{
    // U+00A0 is the two bytes C2 A0 in UTF-8. Both are negative where char is signed, so a check
    // for control characters that compares plain chars with 0x20 would refuse this name.
    WriteCompanionSettings(platform, temp.path(), fs::u8path("C:\\Jeux\\Les\u00A0Sims\u00A04"), FileOpFlags::None,
                           &log);
    EXPECT_EQ(ReadFile(temp / "Companion.ini"),
              "[general]" + LineBreak + "installDirectory = \"C:\\\\Jeux\\\\Les\u00A0Sims\u00A04\"");
}

TEST_F(ConfigFilesTest, CompanionSettingsNameTheGameAsAWindowsProgramOnThisMachineSeesIt)
{
    // With C mapped to this folder, temp/drive_c/Program Files/... has to come out as C:\Program
    // Files\..., and its backslashes are then doubled like those of any other name.
    platform.driveRoots['C'] = temp / "drive_c";
    const fs::path game = temp / "drive_c" / "Program Files" / "EA Games" / "The Sims 4";

    WriteCompanionSettings(platform, temp.path(), game, FileOpFlags::None, &log);

    EXPECT_EQ(ReadFile(temp / "Companion.ini"),
              "[general]" + LineBreak + "installDirectory = \"C:\\\\Program Files\\\\EA Games\\\\The Sims 4\"");
}

TEST_F(ConfigFilesTest, AGameDirectoryWithAControlCharacterIsRefused)
{
    WriteFile(temp / "Companion.ini", "earlier");
    // The first name would add a second installDirectory line to the file if its line break got
    // through. 0x7f lies above the printable ASCII characters, so a test for values below 0x20
    // alone would miss it.
    for (const char* const name : {"C:\\Games\ninstallDirectory = \"C:\\elsewhere\"", "C:\\Games\tSims", "C:\\x\x7f"})
    {
        try
        {
            WriteCompanionSettings(platform, temp.path(), fs::u8path(name), FileOpFlags::None, &log);
            ADD_FAILURE() << "no exception for " << name;
        }
        catch (const InstallError& error)
        {
            EXPECT_STREQ(error.what(), "Unable to write KLEM Companion settings: the game directory's name holds a "
                                       "line break or another control character");
        }
        // The name has to be refused before the file is opened for writing, since opening it would
        // already have emptied it.
        EXPECT_EQ(ReadFile(temp / "Companion.ini"), "earlier");
    }
}

TEST_F(ConfigFilesTest, CompanionSettingsInAMissingFolderRaiseAndSimulationWritesNothing)
{
    EXPECT_THROW(WriteCompanionSettings(platform, temp / "absent", "C:\\Game", FileOpFlags::None, &log),
                 std::exception);
    // The failed call may have logged lines of its own; without this the exact list below would
    // include them.
    log.lines.clear();

    WriteCompanionSettings(platform, temp.path(), "C:\\Game", FileOpFlags::Simulate, &log);
    EXPECT_FALSE(fs::exists(temp / "Companion.ini"));
    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{
                             Info("Writing KLEM Companion settings file..."),
                             Simulation("Simulate: Write inital settings file for Companion"),
                         }));
}

TEST_F(ConfigFilesTest, OptionsEditChangesOnlyTheByteAfterTheFirstMatch)
{
    const std::string longLine(300, 'x'); // longer than any fixed line buffer
    // The byte right after "forcedx9 = " becomes 0 and the rest stays, so 15 turns into 05 and the
    // length is unchanged. An empty value is the exception: there the 0 is inserted and the file
    // grows by one byte. The binary row gives its lengths explicitly because a std::string built
    // from a bare literal would stop at the zero byte.
    const struct
    {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"middle", "[x]\nforcedx9 = 1\nfoo = 2\n", "[x]\nforcedx9 = 0\nfoo = 2\n"},
        {"last line without break", "a = 1\nforcedx9 = 1", "a = 1\nforcedx9 = 0"},
        {"two matches", "forcedx9 = 1\nforcedx9 = 1\n", "forcedx9 = 0\nforcedx9 = 1\n"},
        {"text before it", "; forcedx9 = 1\n", "; forcedx9 = 0\n"},
        {"long value", "forcedx9 = 15\n", "forcedx9 = 05\n"},
        {"CR LF", "a = 1\r\nb = 2\r\nforcedx9 = 1\r\n", "a = 1\r\nb = 2\r\nforcedx9 = 0\r\n"},
        {"long line before", longLine + "\nforcedx9 = 1\n", longLine + "\nforcedx9 = 0\n"},
        {"far into a long line", longLine + "forcedx9 = 1\n", longLine + "forcedx9 = 0\n"},
        {"binary around it", std::string("\0\xff\n", 3) + "forcedx9 = 1" + std::string("\0", 1),
         std::string("\0\xff\n", 3) + "forcedx9 = 0" + std::string("\0", 1)},
        // no value at all: the 0 goes in before the line break, which stays
        {"empty value, LF", "forcedx9 = \nfullscreen = 1\n", "forcedx9 = 0\nfullscreen = 1\n"},
        {"empty value, CR LF", "forcedx9 = \r\nfullscreen = 1\r\n", "forcedx9 = 0\r\nfullscreen = 1\r\n"},
        {"empty value ending the file", "a = 1\nforcedx9 = ", "a = 1\nforcedx9 = 0"},
    };
    for (const auto& row : cases)
    {
        // The rows share one path, so from the second row on the backup name is already taken.
        // Options.ini.backup must nevertheless hold this row's content, not that of an earlier
        // one.
        const fs::path options = temp / "Options.ini";
        WriteFile(options, row.before);
        log.lines.clear();

        EXPECT_TRUE(ModifyGameOptions(platform, options, FileOpFlags::None, &log)) << row.name;
        EXPECT_EQ(ReadFile(options), row.after) << row.name;
        EXPECT_EQ(ReadFile(temp / "Options.ini.backup"), row.before) << row.name;
        EXPECT_EQ(log.lines.back(), Info("Configuration modified sucessfully.")) << row.name;
    }
}

TEST_F(ConfigFilesTest, OptionsWithoutTheExactPatternAreLeftAlone)
{
    const fs::path options = temp / "Options.ini";
    // The match is case-sensitive and needs the space on both sides of the equals sign; these
    // contents are empty, differ in case, lack a space or stop too early.
    for (const std::string content : {"", "ForcedX9 = 1\n", "forcedx9=1\n", "forcedx9 =1\r\n", "forcedx9"})
    {
        WriteFile(options, content);
        log.lines.clear();
        EXPECT_FALSE(ModifyGameOptions(platform, options, FileOpFlags::None, &log));
        EXPECT_EQ(ReadFile(options), content);
        EXPECT_EQ(log.lines.back(),
                  Warning("Unable to modify configuration file \"" + options.u8string() + "\": line not found."));
    }
}

TEST_F(ConfigFilesTest, AMissingOptionsFileIsReportedAndNotCreated)
{
    const fs::path options = temp / "Options.ini";
    const std::string shown = options.u8string();
    // The log shows the order: the backup is tried first, and its failure doesn't end the edit,
    // which then reports that it can't open the file. Opening must not create the file either.
    EXPECT_FALSE(ModifyGameOptions(platform, options, FileOpFlags::None, &log));
    EXPECT_FALSE(fs::exists(options));
    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{
                             Info("Backing up file \"" + shown + "\" to \"" + shown + ".backup\"..."),
                             Warning("Backup failed. Source file doesn't exist."),
                             Error("Unable to modify configuration file \"" + shown + "\": unable to open file."),
                         }));
}

TEST_F(ConfigFilesTest, SimulatedOptionsEditTouchesNothing)
{
    const fs::path options = temp / "Options.ini";
    WriteFile(options, "forcedx9 = 1\n");
    // The pattern is present, yet the result is false, because nothing was changed. The single log
    // line shows that the simulation returns without reporting a backup step.
    EXPECT_FALSE(ModifyGameOptions(platform, options, FileOpFlags::Simulate, &log));
    EXPECT_EQ(ReadFile(options), "forcedx9 = 1\n");
    EXPECT_FALSE(fs::exists(temp / "Options.ini.backup"));
    EXPECT_EQ(log.lines, std::vector<RecordingLogger::Line>{
                             Simulation("Simulate: Modify Sims 4 configuration file \"" + options.u8string() + "\"")});
}

// A read-only options file keeps the player's settings: refused as an options
// file that cannot be opened is, with its content and mode as they were. A
// writable one is edited and keeps its mode.
TEST_F(ConfigFilesTest, AReadOnlyOptionsFileIsRefusedAndAWritableOneKeepsItsMode)
{
    using fs::perms;
    const struct
    {
        const char* what;
        perms mode;
        bool edited;
    } cases[] = {
        {"read-only for everyone", perms::owner_read | perms::group_read | perms::others_read, false},
        {"the owner's alone", perms::owner_read | perms::owner_write, true},
        {"the usual", perms::owner_read | perms::owner_write | perms::group_read | perms::others_read, true},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        // A folder for each row keeps the backup name free and spares the next row from writing
        // over a read-only file.
        const TempDir folder;
        const fs::path options = folder / "Options.ini";
        const std::string shown = options.u8string();
        WriteFile(options, "[options]\nforcedx9 = 1\n");
        fs::permissions(options, row.mode);
        // Windows keeps little more than a read-only flag, so the mode read back can differ from
        // the one set; the later comparison uses what was really stored.
        const perms mode = fs::status(options).permissions(); // as the system keeps it
        log.lines.clear();

        EXPECT_EQ(ModifyGameOptions(platform, options, FileOpFlags::None, &log), row.edited);

        EXPECT_EQ(ReadFile(options), row.edited ? "[options]\nforcedx9 = 0\n" : "[options]\nforcedx9 = 1\n");
        EXPECT_EQ(fs::status(options).permissions(), mode);
        // The backup is made even when the edit is refused, because it comes before the attempt to
        // open the file for writing.
        EXPECT_EQ(ReadFile(folder / "Options.ini.backup"), "[options]\nforcedx9 = 1\n");
        const auto outcome = row.edited ? Info("Configuration modified sucessfully.")
                                        : Error("Unable to modify configuration file \"" + shown +
                                                "\": unable to open file.");
        EXPECT_EQ(log.lines.back(), outcome);
    }
}
