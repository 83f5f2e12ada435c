/*
 * Checks the install record from the bottom up: the SHA-256 digest it relies on, its text format,
 * reading it from a file, and the object that owns that file during a run. A few builders near the
 * top make sample records that later tests format, parse, write to disk and damage. The format
 * tests also spell out the expected text of two of those samples, so changing a builder means
 * changing those literals with it. Tests that need a disk each make their own temporary folder and
 * use the real file system, so they depend on no order among themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingLogger.h"
#include "TempDir.h"
#include "base/InstallLogger.h"
#include "base/Sha256.h"
#include "game/InstallRecord.h"
#include "game/InstallRecordFile.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;
using namespace engine;

namespace
{
// The system's own file operations, which these tests work through on real trees.
const platform::FileSystem files;

// FIPS 180-4 examples and the long message of the usual test vectors.
TEST(Sha256Test, StandardVectors)
{
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // This message is 56 bytes long, the shortest length at which the padding no longer fits
    // beside the data.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1,000,000 bytes are exactly 15,625 blocks of 64, so the padding forms a block of its own
    // after a long run of full ones.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Padding takes a second block from 56 bytes on; pieces of odd sizes must give
// the digest of the whole.
TEST(Sha256Test, PiecesAndBlockBoundaries)
{
    // The padding needs one marker byte and an 8-byte length: 55 + 1 + 8 = 64 just fits one block,
    // 56 does not, and 64 leaves nothing of the data for the last block.
    EXPECT_EQ(Sha256Hex(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    EXPECT_EQ(Sha256Hex(std::string(56, 'a')), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    EXPECT_EQ(Sha256Hex(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");

    std::string message;
    // The cast keeps the low eight bits. As 7 is odd, the first 256 steps give every byte value
    // once, those above 0x7f included.
    for (int i = 0; i < 300; ++i)
        message += static_cast<char>(i * 7);
    Sha256 pieces;
    // The pieces are 1, 3, 7, 15, 31, 63 and 127 bytes long, which brings the position to 247; the
    // next size is 255, but substr cuts it to the 53 bytes left. The position must move on before
    // the size grows, or bytes would be skipped.
    for (std::size_t at = 0, size = 1; at < message.size(); at += size, size = size * 2 + 1)
        pieces.Update(std::string_view(message).substr(at, size));
    const auto digest = pieces.Finish();
    std::string hex;
    // The high half of each byte comes first, so 0xba becomes "ba".
    for (const auto byte : digest)
        hex += "0123456789abcdef"[byte >> 4], hex += "0123456789abcdef"[byte & 0xf];
    EXPECT_EQ(hex, Sha256Hex(message));

    // Only 64 lower-case hex digits pass. Refusing capitals leaves each digest a single spelling,
    // so digests can be compared as plain strings.
    EXPECT_TRUE(IsSha256Hex(Sha256Hex("x")));
    EXPECT_FALSE(IsSha256Hex(std::string(63, 'a')));
    EXPECT_FALSE(IsSha256Hex(std::string(64, 'A')));
    EXPECT_FALSE(IsSha256Hex(std::string(63, 'a') + "g"));
}

// The record tests below never create the DLL or the symbols, so any well-formed digests serve;
// these two need only differ from each other.
const std::string DllDigest = Sha256Hex("another program's DLL");
const std::string PdbDigest = Sha256Hex("its symbols");

// Holds only what a version 1 record can also say, because the test for old records compares its
// result with this one. The Wine value carries a tab, a backslash, a newline and a carriage
// return, which the format has to escape, and a two-byte UTF-8 letter, which it writes unchanged.
// The value name is left at its default.
InstallRecord FullRecord()
{
    InstallRecord record;
    record.keptFiles = {{"d3d11.dll", "d3d11.dll.backup", DllDigest, std::nullopt},
                        {"d3d11.pdb", "d3d11.pdb.backup.2", PdbDigest, std::nullopt}};
    record.wineOverrides = {WineOverrideChange{std::string("builtin\twith\\odd\nbytes\r \xc3\xa9"), false}};
    return record;
}

// Everything the current format holds: a link kept as itself, the files placed
// over the kept ones, and both load orders.
InstallRecord FullRecordWithLinks()
{
    InstallRecord record;
    // A link has its target in place of a digest, so the digest stays empty. The target holds a
    // backslash and a tab to put the escaping to work here too.
    record.keptFiles = {{"d3d11.dll", "d3d11.dll.backup.1", "", std::string("/opt/tool/a\\b\tc d3d11.dll")},
                        {"d3d11.pdb", "d3d11.pdb.backup", PdbDigest, std::nullopt}};
    // One name may be listed with several digests; only the same name with the same digest twice
    // is refused when parsing.
    record.placedFiles = {{"d3d11.dll", PdbDigest}, {"d3d11.dll", DllDigest}, {"d3d11.pdb", PdbDigest}};
    // No previous data means the value did not exist and is written as value-created; a text, even
    // an empty one, is written as value-replaced.
    record.wineOverrides = {WineOverrideChange{std::nullopt, false, "d3d11"},
                            WineOverrideChange{std::string("builtin"), false, "*d3d11"}};
    return record;
}

// An installation under way: the documents' files, and the journal holding
// the whole earlier record as text.
InstallRecord RecordOfARunUnderWay()
{
    InstallRecord record = FullRecordWithLinks();
    record.documentFiles = {"KLEM/Settings.ini", "KLEM/data/a b c é.txt", "KLEM/Companion.ini"};
    // The earlier record's text has its own tabs, newlines and escaped backslashes, so it must be
    // escaped a second time to fit in the journal and come back unchanged.
    record.journal = RunJournal{"/home/p/Documents/Electronic Arts/The Sims 4",
                                FormatInstallRecord(FullRecord()),
                                {{"d3d11.dll", true}, {"d3d11.pdb", false}, {"KLEM", true}, {"Mods/KLEM Mod", false}}};
    return record;
}

TEST(InstallRecordTest, EveryKindOfRecordReadsBackAsWritten)
{
    // The small cases hold apart what is easily merged: an absent Wine value and an empty one, a
    // found key and a created one, a journal with no earlier record. A name with a space checks
    // that fields are split at tabs alone.
    const std::vector<InstallRecord> records = {
        InstallRecord{},
        FullRecord(),
        FullRecordWithLinks(),
        InstallRecord{{}, {WineOverrideChange{std::nullopt, true}}, {}},
        InstallRecord{{}, {WineOverrideChange{std::nullopt, false}}, {}},
        InstallRecord{{}, {WineOverrideChange{std::string(), false, "*d3d11"}}, {}},
        InstallRecord{{{"d3d11 copy.dll", "d3d11 copy.dll.backup", DllDigest, std::nullopt}}, {}, {}},
        RecordOfARunUnderWay(),
        InstallRecord{{}, {}, {}, {}, RunJournal{"C:\\Users\\p\\Documents", std::nullopt, {}}},
    };
    for (const auto& record : records)
    {
        const std::string text = FormatInstallRecord(record);
        const auto read = ParseInstallRecord(text);
        // The assertion ends the test on failure, so the dereference below is never reached
        // without a record.
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(*read, record) << text;
    }
}

TEST(InstallRecordTest, TextIsLinesWithAChecksumOfEverythingBeforeIt)
{
    // Header 2 is expected here although header 3 can be read too. Document and journal lines are
    // refused under header 2, so the writer has to choose the header by what the record holds.
    const std::string text = FormatInstallRecord(FullRecord());
    const std::string body = "KLEM install record 2\n"
                             "kept\td3d11.dll\td3d11.dll.backup\t" + DllDigest + "\n"
                             "kept\td3d11.pdb\td3d11.pdb.backup.2\t" + PdbDigest + "\n"
                             "wine-override\td3d11\tkey-found\tvalue-replaced\tbuiltin\\twith\\\\odd\\nbytes\\r \xc3\xa9\n";
    // The checksum covers the body with its last newline. The checksum line itself ends in a
    // newline as well, and the record is refused without it.
    EXPECT_EQ(text, body + "sha256\t" + Sha256Hex(body) + "\n");

    // The order is fixed: kept files and links, then placed files, then Wine's load orders. A
    // kept-link line ends in the link's target where a kept line has its digest.
    const std::string linked = "KLEM install record 2\n"
                               "kept-link\td3d11.dll\td3d11.dll.backup.1\t/opt/tool/a\\\\b\\tc d3d11.dll\n"
                               "kept\td3d11.pdb\td3d11.pdb.backup\t" + PdbDigest + "\n"
                               "placed\td3d11.dll\t" + PdbDigest + "\n"
                               "placed\td3d11.dll\t" + DllDigest + "\n"
                               "placed\td3d11.pdb\t" + PdbDigest + "\n"
                               "wine-override\td3d11\tkey-found\tvalue-created\n"
                               "wine-override\t*d3d11\tkey-found\tvalue-replaced\tbuiltin\n";
    EXPECT_EQ(FormatInstallRecord(FullRecordWithLinks()), linked + "sha256\t" + Sha256Hex(linked) + "\n");
}

// Records that the version before this one wrote stay readable: a player who
// installed with it uninstalls with this one.
TEST(InstallRecordTest, TheFirstVersionsRecordsAreStillRead)
{
    // Version 1 has no field for the Wine value's name, so its line goes straight from the keyword
    // to key-found.
    const std::string body = "KLEM install record 1\n"
                             "kept\td3d11.dll\td3d11.dll.backup\t" + DllDigest + "\n"
                             "kept\td3d11.pdb\td3d11.pdb.backup.2\t" + PdbDigest + "\n"
                             "wine-override\tkey-found\tvalue-replaced\tbuiltin\\twith\\\\odd\\nbytes\\r \xc3\xa9\n";
    const auto read = ParseInstallRecord(body + "sha256\t" + Sha256Hex(body) + "\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, FullRecord());
    // The comparison above has the same default on both sides and would pass whatever it was; this
    // pins the name that an old record stands for.
    EXPECT_EQ(read->wineOverrides.front().valueName, "d3d11");
}

// Every change to a record's text is refused: a flipped byte anywhere, a cut
// anywhere, a line added after the checksum, and lines that are well formed
// and checksummed but say something a record cannot say.
TEST(InstallRecordTest, AnyAlteredOrTruncatedTextIsRefused)
{
    const std::string text = FormatInstallRecord(FullRecord());
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        std::string flipped = text;
        // Flipping the lowest bit can leave the text well formed, such as a 0 in the checksum
        // turned into 1, so the digest comparison itself is put to the test.
        flipped[at] ^= 0x01;
        EXPECT_FALSE(ParseInstallRecord(flipped)) << "byte " << at << " changed";
        // The cuts run from the empty text to one that lacks only the final newline.
        EXPECT_FALSE(ParseInstallRecord(text.substr(0, at))) << "cut at " << at;
    }
    EXPECT_FALSE(ParseInstallRecord(text + "kept\ta\tb\t" + DllDigest + "\n"));
    EXPECT_FALSE(ParseInstallRecord(text + text));

    // Gives a body its correct checksum, so that a refusal below can come only from what the lines
    // say.
    const auto signedText = [](const std::string& body) { return body + "sha256\t" + Sha256Hex(body) + "\n"; };
    const std::string header = "KLEM install record 1\n";
    // A header with no lines is a valid, empty record. Without this check the cases below could be
    // refused for the header alone and still pass.
    ASSERT_TRUE(ParseInstallRecord(signedText(header)));
    const std::string header2 = "KLEM install record 2\n";
    const std::string header3 = "KLEM install record 3\n";
    ASSERT_TRUE(ParseInstallRecord(signedText(header3)));
    // Names of kept, placed and step entries must be plain file names here: not empty, no "..", no
    // slash of either kind, no colon. A kept file and its backup need different names, and neither
    // may occur twice. Document paths may have folders but must be relative, without ".." or empty
    // parts. A step needs a journal line before it. An unknown escape or a lone backslash at a
    // field's end is refused, and so is a created key with a replaced value, since a new key held
    // none.
    const std::vector<std::string> unacceptable = {
        "KLEM install record 4\n",
        // What only the third version says, under the second one's header.
        header2 + "document\tKLEM/Settings.ini\n",
        header2 + "journal\t/docs\n",
        // The third version's lines that say what a record cannot say.
        header3 + "document\tKLEM/../../x\n",
        header3 + "document\t/etc/passwd\n",
        header3 + "document\tKLEM//x\n",
        header3 + "document\tKLEM/a\ndocument\tKLEM/a\n",
        header3 + "step\td3d11.dll\thad\n",
        header3 + "journal\t/docs\nstep\td3d11.dll\tmaybe\n",
        header3 + "journal\t/docs\nstep\t../d3d11.dll\thad\n",
        header3 + "journal\t/docs\nstep\tKLEM\thad\nstep\tKLEM\tnone\n",
        header3 + "journal\t/docs\njournal\t/docs\n",
        header3 + "journal\t\n",
        // What only the second version says, under the first one's header.
        header + "kept-link\td3d11.dll\td3d11.dll.backup\t/opt/d3d11.dll\n",
        header + "placed\td3d11.dll\t" + DllDigest + "\n",
        // The second version's lines that say what a record cannot say.
        header2 + "kept-link\td3d11.dll\td3d11.dll.backup\t\n",
        header2 + "kept-link\td3d11.dll\td3d11.dll.backup\n",
        header2 + "kept-link\td3d11.dll\t../x\t/opt/d3d11.dll\n",
        header2 + "kept-link\td3d11.dll\ta\t/x\nkept\td3d11.dll\tb\t" + DllDigest + "\n",
        header2 + "placed\td3d11.dll\t" + DllDigest.substr(1) + "\n",
        header2 + "placed\t../d3d11.dll\t" + DllDigest + "\n",
        header2 + "placed\td3d11.dll\t" + DllDigest + "\nplaced\td3d11.dll\t" + DllDigest + "\n",
        header2 + "wine-override\tkey-found\tvalue-created\n",
        header2 + "wine-override\t\tkey-found\tvalue-created\n",
        header2 + "wine-override\td3d11\tkey-found\tvalue-created\nwine-override\td3d11\tkey-found\tvalue-created\n",
        header2 + "wine-override\t*d3d11\tkey-created\tvalue-replaced\tb\n",
        "",
        header + "kept\t../d3d11.dll\td3d11.dll.backup\t" + DllDigest + "\n",
        header + "kept\td3d11.dll\t..\\Bin2\\x\t" + DllDigest + "\n",
        header + "kept\td3d11.dll\td3d11.dll:stream\t" + DllDigest + "\n",
        header + "kept\t..\td3d11.dll.backup\t" + DllDigest + "\n",
        header + "kept\t\td3d11.dll.backup\t" + DllDigest + "\n",
        header + "kept\td3d11.dll\td3d11.dll\t" + DllDigest + "\n",
        header + "kept\td3d11.dll\td3d11.dll.backup\t" + DllDigest.substr(1) + "\n",
        header + "kept\td3d11.dll\td3d11.dll.backup\n",
        header + "kept\td3d11.dll\td3d11.dll.backup\t" + DllDigest + "\textra\n",
        header + "kept\td3d11.dll\ta\t" + DllDigest + "\nkept\td3d11.dll\tb\t" + DllDigest + "\n",
        header + "kept\ta.dll\tsame\t" + DllDigest + "\nkept\tb.dll\tsame\t" + DllDigest + "\n",
        header + "kept\td3d11.dll\td3d11.dll.ba\\qckup\t" + DllDigest + "\n",
        header + "kept\td3d11.dll\td3d11.dll.backup\\\t" + DllDigest + "\n",
        header + "wine-override\tkey-created\tvalue-replaced\tbuiltin\n",
        header + "wine-override\tkey-found\tvalue-created\textra\n",
        header + "wine-override\tkey-found\tvalue-replaced\n",
        header + "wine-override\tkey-lost\tvalue-created\n",
        header + "wine-override\tkey-found\tvalue-created\nwine-override\tkey-found\tvalue-created\n",
        header + "something-else\n",
        header + "\n",
    };
    for (const auto& body : unacceptable)
        EXPECT_FALSE(ParseInstallRecord(signedText(body))) << body;
}

TEST(InstallRecordTest, AFileIsReadWithWhatWasFound)
{
    TempDir temp;
    const fs::path file = temp / "KLEM Install Record.txt";
    EXPECT_EQ(ReadInstallRecord(files, file).state, InstallRecordState::Missing);

    WriteFile(file, FormatInstallRecord(FullRecord()));
    const auto read = ReadInstallRecord(files, file);
    EXPECT_EQ(read.state, InstallRecordState::Whole);
    EXPECT_EQ(read.record, FullRecord());

    WriteFile(file, ReadFile(file) + " ");
    EXPECT_EQ(ReadInstallRecord(files, file).state, InstallRecordState::Altered);
    // An altered file yields an empty record, so no caller can act on half of its entries.
    EXPECT_TRUE(ReadInstallRecord(files, file).record.Empty());

    // One byte over the limit is Unreadable, not Altered, although the content is no record
    // either: the size decides before the text does.
    WriteFile(file, std::string(InstallRecordMaxBytes + 1, 'x'));
    EXPECT_EQ(ReadInstallRecord(files, file).state, InstallRecordState::Unreadable);
    fs::remove(file);
    // A folder under the record's name must not pass for a missing record. The file has to go
    // first, as a folder cannot be created over it.
    fs::create_directory(file);
    EXPECT_EQ(ReadInstallRecord(files, file).state, InstallRecordState::Unreadable);
}

// The one owner of the record file: every change is on the disk when the
// operation returns, an entry for a name already kept never replaces the
// first, and a record with nothing left is removed with one line.
TEST(InstallRecordFileTest, ChangesAreOnTheDiskAtOnceAndAnEmptyRecordIsRemoved)
{
    TempDir temp;
    const fs::path file = temp / "KLEM Install Record.txt";
    RecordingLogger log;
    InstallRecordFile record(files, temp.path(), InstallRecordFile::Use::Install, FileOpFlags::None, &log);
    EXPECT_TRUE(record.Contents().Empty());
    record.ForgetKeptFiles();
    EXPECT_FALSE(fs::exists(file)) << "nothing to record, nothing written";

    const KeptFile first{"d3d11.dll", "d3d11.dll.backup", DllDigest, std::nullopt};
    EXPECT_TRUE(record.Keep(first));
    EXPECT_EQ(ReadInstallRecord(files, file).record.keptFiles, std::vector<KeptFile>{first});
    // False means the name is already kept, and the entry on the disk stays as it was; a failed
    // write throws instead, as the end of this test shows.
    EXPECT_FALSE(record.Keep({"d3d11.dll", "d3d11.dll.backup.1", PdbDigest, std::nullopt}));
    // Each call replaces the digests listed for that name: first one, then both, then only the
    // DLL's, which is the single entry expected below.
    record.Place("d3d11.dll", {PdbDigest});
    record.Place("d3d11.dll", {PdbDigest, DllDigest});
    record.Place("d3d11.dll", {DllDigest});
    record.RecordWineChange(WineOverrideChange{std::string("builtin"), false, "*d3d11"});
    // The second change to the same value must not overwrite the previous data: "builtin" is what
    // was there before the first change.
    record.RecordWineChange(WineOverrideChange{std::string("native,builtin"), false, "*d3d11"});
    InstallRecord expected;
    expected.keptFiles = {first};
    expected.placedFiles = {{"d3d11.dll", DllDigest}};
    expected.wineOverrides = {WineOverrideChange{std::string("builtin"), false, "*d3d11"}};
    EXPECT_EQ(ReadInstallRecord(files, file).record, expected);
    EXPECT_EQ(record.Contents(), expected);
    // No partly written file may stay beside the record once an operation has returned.
    EXPECT_FALSE(fs::exists(temp / "KLEM Install Record.txt.klem-partial"));
    EXPECT_TRUE(log.lines.empty());

    // A later run finds what this one left.
    {
        RecordingLogger later;
        // The first object is still alive, so these contents can have come only from the disk.
        InstallRecordFile again(files, temp.path(), InstallRecordFile::Use::Uninstall, FileOpFlags::None, &later);
        EXPECT_EQ(again.Contents(), expected);
        EXPECT_FALSE(again.Problem());
    }

    record.ForgetKeptFiles();
    EXPECT_TRUE(fs::exists(file)) << "the load order is still to give back";
    // The record also held a digest of the placed DLL. Neither this call nor the one before names
    // it, yet it must not keep the file alive.
    record.ForgetWineChange("*d3d11");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{Warning("Deleting \"" + file.string() + "\"")}));

    // With its folder gone the record cannot be written. Nothing is kept any more, so Keep gets
    // past the duplicate check and has to report the failure by throwing.
    fs::remove_all(temp.path());
    EXPECT_THROW(record.Keep(first), InstallError);
}

// A record that cannot be trusted: the installation sets it aside under a
// name of its own and starts anew, where it used to fail at its first write;
// the uninstallation leaves it and says why nothing it names is given back.
TEST(InstallRecordFileTest, ADamagedRecordIsSetAsideByAnInstallationAndLeftByAnUninstallation)
{
    TempDir temp;
    const fs::path file = temp / "KLEM Install Record.txt";
    const std::string whole = FormatInstallRecord(FullRecord());
    // Only the newline after the checksum is missing, the smallest cut there is.
    const std::string cut = whole.substr(0, whole.size() - 1);
    struct Case
    {
        const char* what;
        std::function<void()> damage;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"one byte cut off", [&] { WriteFile(file, cut); }, "is not whole or was altered"},
        {"a folder", [&] { fs::create_directory(file); }, "cannot be read"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        // Clears the previous row's files, including the one already set aside, so that
        // ".damaged.1" is the next free name each time.
        fs::remove_all(temp.path());
        fs::create_directories(temp.path());
        WriteFile(temp / "KLEM Install Record.txt.damaged", "an older one");
        row.damage();
        {
            // The uninstallation has to come first, because the installation below moves the
            // damaged record away. It only reports the problem through Problem() and logs nothing
            // itself.
            RecordingLogger log;
            const InstallRecordFile record(files, temp.path(), InstallRecordFile::Use::Uninstall, FileOpFlags::None,
                                           &log);
            EXPECT_EQ(record.Problem(), "the install record \"" + file.string() + "\" " + row.why);
            EXPECT_TRUE(record.Contents().Empty());
            EXPECT_TRUE(log.lines.empty());
        }
        RecordingLogger log;
        InstallRecordFile record(files, temp.path(), InstallRecordFile::Use::Install, FileOpFlags::None, &log);
        EXPECT_FALSE(record.Problem());
        EXPECT_EQ(log.lines, (std::vector<RecordingLogger::Line>{
                                 Warning("Starting a new install record: the install record \"" + file.string() +
                                         "\" " + row.why + "; it is kept as \"" + file.string() + ".damaged.1\"")}));
        EXPECT_EQ(ReadFile(temp / "KLEM Install Record.txt.damaged"), "an older one");
        EXPECT_TRUE(fs::exists(temp / "KLEM Install Record.txt.damaged.1"));
        // Setting the old record aside writes no new one; the file appears with the first entry,
        // here through Keep.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(record.Keep({"d3d11.dll", "d3d11.dll.backup", DllDigest, std::nullopt}));
        EXPECT_EQ(ReadInstallRecord(files, file).state, InstallRecordState::Whole);
    }
}
} // namespace
