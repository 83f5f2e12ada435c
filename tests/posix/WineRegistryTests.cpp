/*
 * Feeds registry texts in Wine's own file format to the functions that look up, set and remove a
 * value, and compares the outcome to the byte. Lookups run first, over well-formed, malformed,
 * damaged and cut-off texts; the edits follow, and their output is read back through the same
 * lookup, so writer and reader are held to one format. Nearly all of it works on strings in
 * memory, and only one test reads from disk. Small builders wrap a few value lines in a complete
 * file with neighbouring keys, so that a search or an edit that leaves its key shows up as a wrong
 * result.
 */
#include <gtest/gtest.h>

#include "TestPrefix.h"
#include "Utf16Bytes.h"
#include "platform/posix/WineRegistry.h"

using namespace engine;

using platform::posix::FindRegistryValue;
using platform::posix::ReadRegistryValue;
using platform::posix::RegistryValue;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// Callers write a key with single backslashes; in the file each of them is doubled, as in
// [Software\\Test].
constexpr char16_t TestKey[] = u"Software\\Test";

// A registry file whose key Software\Test holds valueLines.
std::string RegistryWith(const std::string& valueLines)
{
    // The keys before and after also have a value v, so a lookup that strays returns "other key"
    // or "sub key" instead of passing unnoticed. valueLines needs no final line break, as one is
    // added here.
    return RegistryFileHeader + "[Software\\\\Other] 1700000000\n\"v\"=\"other key\"\n\n" +
           "[Software\\\\Test] 1700000000\n#time=1d9a2b3c4d5e6f7\n" + valueLines + "\n\n" +
           "[Software\\\\Test\\\\Sub] 1700000000\n\"v\"=\"sub key\"\n";
}

// One value line and what it must decode to. The data is compared as raw bytes, so strings are
// given in UTF-16 and numbers in little-endian order.
struct ValueCase
{
    const char* name;
    std::string lines;
    std::u16string valueName;
    std::uint32_t type;
    Bytes data;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. Without it a failure would print the struct as bytes.
void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.name;
}

class RegistryValueLine : public testing::TestWithParam<ValueCase>
{
};

TEST_P(RegistryValueLine, DecodesTypeAndData)
{
    const auto& c = GetParam();
    const auto value = FindRegistryValue(RegistryWith(c.lines), TestKey, c.valueName);
    ASSERT_TRUE(value.has_value()) << c.lines;
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, c.data);
}

// Some values worked out: dword:8765abcd is stored as cd ab 65 87, and the b in hex(b) is the type
// itself, 0xb. A multi-string is built with its length, 8, because its NULs would otherwise end it
// after "one". The literal in RawUtf8 is split so that C++ does not read the a of "ais" as part of
// the hex escape. Case names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    WineRegistry, RegistryValueLine,
    testing::Values(
        ValueCase{"Plain", R"("v"="plain text")", u"v", 1, Utf16Bytes(u"plain text")},
        ValueCase{"EscapedBackslashes", R"("v"="C:\\Program Files\\EA Games\\The Sims 4\\")", u"v", 1,
                  Utf16Bytes(u"C:\\Program Files\\EA Games\\The Sims 4\\")},
        ValueCase{"EscapedQuote", R"("v"="say \"hi\"")", u"v", 1, Utf16Bytes(u"say \"hi\"")},
        ValueCase{"HexEscapeTwoDigits", R"("v"="caf\xe9s")", u"v", 1, Utf16Bytes(u"caf\u00e9s")},
        ValueCase{"HexEscapeOneDigit", R"("v"="a\x1z")", u"v", 1, Utf16Bytes(u"a\u0001z")},
        ValueCase{"HexEscapeThreeDigits", R"("v"="\x3a9")", u"v", 1, Utf16Bytes(u"\u03a9")},
        // Wine pads to four digits when a hex digit follows, so the escape ends after four.
        ValueCase{"HexEscapePaddedBeforeHexDigit", R"("v"="Les\x00a0Sims\x00a04")", u"v", 1,
                  Utf16Bytes(u"Les\u00a0Sims\u00a04")},
        ValueCase{"HexEscapeFourDigits", R"("v"="\x4e2d\x6587")", u"v", 1, Utf16Bytes(u"\u4e2d\u6587")},
        ValueCase{"HexEscapeWithoutDigits", R"("v"="\xyz")", u"v", 1, Utf16Bytes(u"xyz")},
        ValueCase{"SurrogatePair", R"("v"="\xd83d\xde00")", u"v", 1, Utf16Bytes(u"\U0001F600")},
        ValueCase{"ControlEscapes", R"("v"="a\tb\nc")", u"v", 1, Utf16Bytes(u"a\tb\nc")},
        ValueCase{"RawUtf8", "\"v\"=\"Fran\xc3\xa7" "ais\"", u"v", 1, Utf16Bytes(u"Fran\u00e7ais")},
        ValueCase{"ExpandableString", R"("v"=str(2):"%USERPROFILE%\\Documents")", u"v", 2,
                  Utf16Bytes(u"%USERPROFILE%\\Documents")},
        ValueCase{"MultiStringWithOctalNuls", R"("v"=str(7):"one\0two\0")", u"v", 7,
                  Utf16Bytes(std::u16string(u"one\0two\0", 8))},
        ValueCase{"EmptyString", R"("v"="")", u"v", 1, Utf16Bytes(u"")},
        ValueCase{"DefaultValue", R"(@="the default")", u"", 1, Utf16Bytes(u"the default")},
        ValueCase{"NameWithEscapes", R"("a \"b\" \\c"="x")", u"a \"b\" \\c", 1, Utf16Bytes(u"x")},
        ValueCase{"NameDiffersInCase", R"("Install Dir"="x")", u"INSTALL DIR", 1, Utf16Bytes(u"x")},
        ValueCase{"Dword", R"("v"=dword:0000002a)", u"v", 4, Bytes{0x2a, 0, 0, 0}},
        ValueCase{"DwordHighBits", R"("v"=dword:8765abcd)", u"v", 4, Bytes{0xcd, 0xab, 0x65, 0x87}},
        ValueCase{"Binary", R"("v"=hex:01,a0,FF)", u"v", 3, Bytes{0x01, 0xa0, 0xff}},
        ValueCase{"EmptyBinary", R"("v"=hex:)", u"v", 3, Bytes{}},
        ValueCase{"BinaryWrapped", "\"v\"=hex:01,02,\\\n  03,04,\\\n  05", u"v", 3, Bytes{1, 2, 3, 4, 5}},
        ValueCase{"TypedBinary", R"("v"=hex(b):2a,00,00,00,00,00,00,00)", u"v", 0xb,
                  Bytes{0x2a, 0, 0, 0, 0, 0, 0, 0}},
        ValueCase{"TypedBinaryWrapped", "\"v\"=hex(2):25,00,\\\n  41,00,00,00", u"v", 2,
                  Bytes{0x25, 0, 0x41, 0, 0, 0}},
        ValueCase{"CrLfLineEnds", "\"v\"=hex:01,\\\r\n  02\r\n\"w\"=\"x\"\r", u"v", 3, Bytes{1, 2}},
        ValueCase{"LaterLineWins", "\"v\"=\"first\"\n\"v\"=\"second\"", u"v", 1, Utf16Bytes(u"second")},
        ValueCase{"FoundAfterOtherWrappedValue", "\"a\"=hex:01,\\\n  02\n\"v\"=\"after\"", u"v", 1,
                  Utf16Bytes(u"after")}),
    [](const auto& info) { return std::string(info.param.name); });

class MalformedValueLine : public testing::TestWithParam<std::string>
{
};

// The neighbouring keys do have a v, so this also shows that an unreadable line does not send the
// search on into another key.
TEST_P(MalformedValueLine, IsNotFound)
{
    EXPECT_FALSE(FindRegistryValue(RegistryWith(GetParam()), TestKey, u"v").has_value()) << GetParam();
}

// One bad part spoils the whole value: hex:01,zz does not give the byte 01, and dword:123456789 is
// not cut down to eight digits. The same holds for a wrapped value whose second line is bad. The
// line that ends in a backslash has no closing quote, since an escape has begun there.
INSTANTIATE_TEST_SUITE_P(WineRegistry, MalformedValueLine,
                         testing::Values(R"("v"="unterminated)", R"("v"="ends in escape\)", R"("v"=dword:xyz)",
                                         R"("v"=dword:123456789)", R"("v"=hex:01,zz)", R"("v"=hex:012)",
                                         "\"v\"=hex:01,\\\n  zz", "\"v\"=str(2)\"x\"", R"("v"=str(:"x")",
                                         R"("v"=unknown:12)", R"("v" "x")", R"("v)", R"(v="x")"));

// Case differs in both directions: the key is in capitals in the file and in mixed case in the
// call, while the value name is in lower case only in the call.
TEST(WineRegistry, MatchesKeyNamesIgnoringCase)
{
    const auto text = RegistryFileHeader + "[SOFTWARE\\\\MAXIS\\\\THE SIMS 4] 1\n\"Install Dir\"=\"D:\\\\Sims\"\n";
    const auto value = FindRegistryValue(text, u"Software\\Maxis\\The Sims 4", u"install dir");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(platform::posix::RegistryValueText(*value), u"D:\\Sims");
}

// Software has no section of its own here and is known only as part of longer names, so nothing is
// found in it. A value in a subkey does not count for its parent either.
TEST(WineRegistry, LooksOnlyInTheNamedKey)
{
    const auto text = RegistryWith("\"w\"=\"x\"");
    EXPECT_FALSE(FindRegistryValue(text, TestKey, u"v").has_value());
    EXPECT_FALSE(FindRegistryValue(text, u"Software", u"v").has_value());
    EXPECT_EQ(FindRegistryValue(text, u"Software\\Test\\Sub", u"v")->data, Utf16Bytes(u"sub key"));
}

// The body alone would be a readable key and value. REGEDIT4 opens a file exported by regedit,
// which is a different format and is refused as a whole.
TEST(WineRegistry, NeedsWinesHeader)
{
    const std::string body = "[Software\\\\Test] 1\n\"v\"=\"x\"\n";
    for (const std::string& text : {body, "REGEDIT4\n" + body, std::string()})
        EXPECT_FALSE(FindRegistryValue(text, TestKey, u"v").has_value()) << text;
}

// The backslash promises another line. The byte 01 has been read by then but is not returned; once
// "  02" follows, the value is complete.
TEST(WineRegistry, HexDataContinuedPastTheEndOfTheFileIsNotFound)
{
    const auto text = RegistryFileHeader + "[Software\\\\Test] 1\n\"v\"=hex:01,\\";
    EXPECT_FALSE(FindRegistryValue(text, TestKey, u"v").has_value());
    EXPECT_TRUE(FindRegistryValue(text + "\n  02", TestKey, u"v").has_value());
}

// The broken line lacks its closing bracket. If it were skipped as noise, the second v would fall
// into Software\Test and, as the later line, replace "x" with "y".
TEST(WineRegistry, DamagedKeyLineEndsTheKeyBefore)
{
    const auto text = RegistryWith("\"v\"=\"x\"\n[Software\\\\Broken\n\"v\"=\"y\"");
    EXPECT_EQ(FindRegistryValue(text, TestKey, u"v")->data, Utf16Bytes(u"x"));
}

// However a file is cut off, a value is either read whole or not at all.
TEST(WineRegistry, FileCutAnywhereNeverYieldsAPartialValue)
{
    const std::string line = R"("v"="C:\\Games\\The\x00a0Sims 4\\")";
    const auto text = RegistryWith(line);
    // The offset just after the closing quote. From this length on the value must be found, even
    // without a line break behind it; one character less and the quote is gone, so nothing may be
    // found.
    const auto lineEnd = text.find(line) + line.size();
    // Includes length 0 and the full length. The cuts therefore also fall inside the header, the
    // key lines and the subkey that follows, and those after the value must not disturb it.
    for (std::size_t length = 0; length <= text.size(); ++length)
    {
        const auto value = FindRegistryValue(std::string_view(text).substr(0, length), TestKey, u"v");
        EXPECT_EQ(value.has_value(), length >= lineEnd) << length;
        if (value)
        {
            EXPECT_EQ(value->data, Utf16Bytes(u"C:\\Games\\The\u00a0Sims 4\\"));
        }
    }
}

TEST(WineRegistry, BinaryGarbageIsNotFound)
{
    std::string garbage = RegistryFileHeader + "[Software\\\\Test] 1\n\"v\"=";
    // Gives the same bytes on every run. 7919 is odd, so each run of 256 steps yields every byte
    // value once, line breaks, quotes and brackets among them.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    EXPECT_NO_THROW(EXPECT_FALSE(FindRegistryValue(garbage + "\"x", TestKey, u"v").has_value()));
}

TEST(WineRegistry, ReadsFromFileAndMissingFileIsNotFound)
{
    const TempDir dir;
    WriteFile(dir / "system.reg", RegistryWith(R"("v"=dword:00000001)"));
    EXPECT_EQ(ReadRegistryValue(dir / "system.reg", TestKey, u"v")->data, (Bytes{1, 0, 0, 0}));
    EXPECT_FALSE(ReadRegistryValue(dir / "missing.reg", TestKey, u"v").has_value());
    // A folder in place of the file is also treated as not found.
    EXPECT_FALSE(ReadRegistryValue(dir.path(), TestKey, u"v").has_value());
}

// The type is not looked at: a multi-string gives its first string, and binary data is read as
// UTF-16 too. In the second value 'a', 0 makes one character, and the single byte left over is
// dropped.
TEST(WineRegistry, ValueTextStopsAtFirstNul)
{
    const RegistryValue value{7, Utf16Bytes(std::u16string(u"one\0two\0", 8))};
    EXPECT_EQ(platform::posix::RegistryValueText(value), u"one");
    EXPECT_EQ(platform::posix::RegistryValueText(RegistryValue{3, Bytes{'a', 0, 'b'}}), u"a");
}

// Wow6432Node goes in right after the first part of the key, and the caller's spelling is kept.
// That part must be Software as a whole, in any case, which is why SoftwareX stays as it is.
TEST(WineRegistry, The32BitViewOfSoftwareIsBelowWow6432Node)
{
    using platform::posix::Wow32RegistryKey;
    EXPECT_EQ(Wow32RegistryKey(u"SOFTWARE\\Maxis\\The Sims 4"), u"SOFTWARE\\Wow6432Node\\Maxis\\The Sims 4");
    EXPECT_EQ(Wow32RegistryKey(u"software\\Valve\\Steam"), u"software\\Wow6432Node\\Valve\\Steam");
    EXPECT_EQ(Wow32RegistryKey(u"Software"), u"Software\\Wow6432Node");
    // Keys outside Software are the same in both views.
    EXPECT_EQ(Wow32RegistryKey(u"System\\CurrentControlSet"), u"System\\CurrentControlSet");
    EXPECT_EQ(Wow32RegistryKey(u"SoftwareX\\Maxis"), u"SoftwareX\\Maxis");
    EXPECT_EQ(Wow32RegistryKey(u""), u"");
}

} // namespace

namespace
{
using platform::posix::HasRegistryKey;
using platform::posix::WithoutRegistryValue;
using platform::posix::WithRegistryString;

constexpr char16_t OverridesKey[] = u"Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";
// OverridesKey as it is spelled in the file. It carries no time after the bracket, because a key
// added by an edit has none; UserRegWithKey appends one itself.
const std::string OverridesKeyLine = "[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides]";

// A user.reg as wineboot leaves it, cut short: the key of every program's
// overrides, then another key.
const std::string UserReg = RegistryFileHeader +
                            "[Software\\\\Wine\\\\DllOverrides] 1700000000\n#time=1da1b2c3d4e5f60\n"
                            "\"*d3dx9_24\"=\"native,builtin\"\n\n"
                            "[Software\\\\Wine\\\\Fonts] 1700000000\n#time=1da1b2c3d4e5f60\n\"LogPixels\"=dword:00000060\n";

// The same with the game's key holding sectionLines, placed between the two.
std::string UserRegWithKey(const std::string& sectionLines)
{
    // Cuts UserReg in front of the Fonts key and puts the new key there. sectionLines must be
    // empty or end with a line break, since the one added after it makes the blank line between
    // keys.
    const auto fonts = UserReg.find("[Software\\\\Wine\\\\Fonts]");
    return UserReg.substr(0, fonts) + OverridesKeyLine + " 1700000001\n#time=1da1b2c3d4e5f61\n" + sectionLines +
           "\n" + UserReg.substr(fonts);
}

struct EditCase
{
    const char* name;
    std::string before;
    std::string afterSet; // with "d3d11"="native,builtin"
};

void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

// A new key goes to the end after a blank line, and a file without a final line break gets one
// first, so the first two cases give the same text. In an existing key a new value goes after the
// last one, before the blank line. A replaced value keeps its place but takes the new spelling of
// its name, and all lines of wrapped hex data go with it. Lines ending in CR LF stay so, while the
// added one ends in LF.
const EditCase EditCases[] = {
    {"NoKey", UserReg, UserReg + "\n" + OverridesKeyLine + "\n\"d3d11\"=\"native,builtin\"\n"},
    {"NoFinalLineBreak", UserReg.substr(0, UserReg.size() - 1),
     UserReg + "\n" + OverridesKeyLine + "\n\"d3d11\"=\"native,builtin\"\n"},
    {"KeyWithoutTheValue", UserRegWithKey("\"dxgi\"=\"builtin\"\n"),
     UserRegWithKey("\"dxgi\"=\"builtin\"\n\"d3d11\"=\"native,builtin\"\n")},
    {"EmptyKey", UserRegWithKey(""), UserRegWithKey("\"d3d11\"=\"native,builtin\"\n")},
    {"ValueReplaced", UserRegWithKey("\"d3d11\"=\"builtin\"\n\"dxgi\"=\"b\"\n"),
     UserRegWithKey("\"d3d11\"=\"native,builtin\"\n\"dxgi\"=\"b\"\n")},
    {"BinaryValueOverLinesReplaced",
     UserRegWithKey("\"D3D11\"=hex(7):62,00,\\\n  00,00\n\"dxgi\"=\"b\"\n"),
     UserRegWithKey("\"d3d11\"=\"native,builtin\"\n\"dxgi\"=\"b\"\n")},
    {"CrLfLinesKept", UserRegWithKey("\"dxgi\"=\"b\"\r\n"),
     UserRegWithKey("\"dxgi\"=\"b\"\r\n\"d3d11\"=\"native,builtin\"\n")},
};

class RegistryEdit : public testing::TestWithParam<EditCase>
{
};

// The text is compared first and then read back, so a result in the expected form that the reader
// could not use would fail as well.
TEST_P(RegistryEdit, SetsTheValueAndKeepsEveryOtherByte)
{
    const EditCase& c = GetParam();
    const auto set = WithRegistryString(c.before, OverridesKey, u"d3d11", u"native,builtin");
    ASSERT_TRUE(set);
    EXPECT_EQ(*set, c.afterSet);
    const auto value = FindRegistryValue(*set, OverridesKey, u"d3d11");
    ASSERT_TRUE(value);
    EXPECT_EQ(platform::posix::RegistryValueText(*value), u"native,builtin");
}

INSTANTIATE_TEST_SUITE_P(UserReg, RegistryEdit, testing::ValuesIn(EditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegistryEdit, RemovingWhatWasAddedGivesTheTextBackByteForByte)
{
    for (const std::string& before : {UserReg, UserRegWithKey("\"dxgi\"=\"b\"\n")})
    {
        const auto set = WithRegistryString(before, OverridesKey, u"d3d11", u"native,builtin");
        ASSERT_TRUE(set);
        // The last argument allows the key to be removed once it is empty. It is true only if the
        // key was not there before, so a key added by the edit disappears together with the blank
        // line before it, while one that already existed stays.
        const auto removed = WithoutRegistryValue(*set, OverridesKey, u"d3d11", HasRegistryKey(before, OverridesKey) == false);
        ASSERT_TRUE(removed);
        EXPECT_EQ(*removed, before);
    }
}

// The key goes only if it is left without values and the caller allows it; its #time line does not
// count as a value and goes with it. If the value is not there, the text comes back unchanged,
// even with the flag set.
TEST(RegistryEdit, AKeyLeftWithValuesOrNotToBeRemovedStays)
{
    const std::string both = UserRegWithKey("\"d3d11\"=\"native,builtin\"\n\"dxgi\"=\"b\"\n");
    EXPECT_EQ(WithoutRegistryValue(both, OverridesKey, u"d3d11", true), UserRegWithKey("\"dxgi\"=\"b\"\n"));
    const std::string alone = UserRegWithKey("\"d3d11\"=\"native,builtin\"\n");
    EXPECT_EQ(WithoutRegistryValue(alone, OverridesKey, u"d3d11", false), UserRegWithKey(""));
    EXPECT_EQ(WithoutRegistryValue(alone, OverridesKey, u"d3d11", true), UserReg);
    EXPECT_EQ(WithoutRegistryValue(UserReg, OverridesKey, u"d3d11", true), UserReg) << "no value: nothing changes";
}

TEST(RegistryEdit, DataThatNeedsEscapingReadsBackAsWritten)
{
    // Holds every kind of escape at once. The é is written as \x00e9 with four digits because the
    // a after it would otherwise be read as a fifth part of the number, while the character 1
    // before z can be written as \x1, since z is no hex digit.
    const std::u16string data = u"n\"\\\t\u00e9" u"a\u4e2d\u0001z";
    const auto set = WithRegistryString(UserReg, OverridesKey, u"d3d11", data);
    ASSERT_TRUE(set);
    EXPECT_NE(set->find("\"d3d11\"=\"n\\\"\\\\\\t\\x00e9a\\x4e2d\\x1z\"\n"), std::string::npos) << *set;
    const auto value = FindRegistryValue(*set, OverridesKey, u"d3d11");
    ASSERT_TRUE(value);
    EXPECT_EQ(platform::posix::RegistryValueText(*value), data);
}

// A damaged line is read and edited alike, and neither reaches past the key
// it is in: a line that starts with '[' starts a key however it goes on, a
// key line that cannot be read ends the key before it and belongs to none,
// and a value line that continues hex data is data.
struct DamageCase
{
    const char* name;
    std::string section; // the lines of Software\Test and what follows them
    // nullopt means that the value must not be found at all.
    std::optional<std::u16string> read;
    std::string afterSet;    // "v" set to "z"
    std::string afterRemove; // "v" removed
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::string TestKeyLine = "[Software\\\\Test] 1\n";

// In the second case the hex data breaks off at a key line, so v cannot be read, yet setting or
// removing it touches only its own line and leaves the key Other whole. In the third, the line
// "v"="x" is the continuation of a, so there is no v: setting adds one after b, and removing
// changes nothing.
const DamageCase DamageCases[] = {
    {"DamagedKeyLine", TestKeyLine + "\"v\"=\"x\"\n[Software\\\\Broken\n\"v\"=\"y\"\n", u"x",
     TestKeyLine + "\"v\"=\"z\"\n[Software\\\\Broken\n\"v\"=\"y\"\n",
     TestKeyLine + "[Software\\\\Broken\n\"v\"=\"y\"\n"},
    {"HexDataCutShortByAKeyLine", TestKeyLine + "\"v\"=hex:01,\\\n[Software\\\\Other] 1\n\"v\"=\"other\"\n",
     std::nullopt, TestKeyLine + "\"v\"=\"z\"\n[Software\\\\Other] 1\n\"v\"=\"other\"\n",
     TestKeyLine + "[Software\\\\Other] 1\n\"v\"=\"other\"\n"},
    {"ValueLineAfterAContinuedOne", TestKeyLine + "\"a\"=hex:01,\\\n\"v\"=\"x\"\n\"b\"=\"y\"\n", std::nullopt,
     TestKeyLine + "\"a\"=hex:01,\\\n\"v\"=\"x\"\n\"b\"=\"y\"\n\"v\"=\"z\"\n",
     TestKeyLine + "\"a\"=hex:01,\\\n\"v\"=\"x\"\n\"b\"=\"y\"\n"},
};

class DamagedRegistryLine : public testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedRegistryLine, IsReadAndEditedWithinItsKeyAlone)
{
    const DamageCase& c = GetParam();
    const std::string text = RegistryFileHeader + c.section;
    const auto value = FindRegistryValue(text, TestKey, u"v");
    // Fatal on a mismatch, because c.read is dereferenced below whenever a value was found.
    ASSERT_EQ(value.has_value(), c.read.has_value());
    if (value)
    {
        EXPECT_EQ(platform::posix::RegistryValueText(*value), *c.read);
    }

    // Setting must work even where the lookup above found nothing, and it must leave a value that
    // can be read.
    const auto set = WithRegistryString(text, TestKey, u"v", u"z");
    ASSERT_TRUE(set);
    EXPECT_EQ(*set, RegistryFileHeader + c.afterSet);
    const auto setValue = FindRegistryValue(*set, TestKey, u"v");
    ASSERT_TRUE(setValue);
    EXPECT_EQ(platform::posix::RegistryValueText(*setValue), u"z");

    // The flag is false, so the key line stays in the expected text even when v was its only
    // value.
    EXPECT_EQ(WithoutRegistryValue(text, TestKey, u"v", false), RegistryFileHeader + c.afterRemove);
}

INSTANTIATE_TEST_SUITE_P(WineRegistry, DamagedRegistryLine, testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An edit of such a text gives no result, unlike the removal of an absent value from a proper
// file, which returns the text. Under a foreign header even a key line that matches exactly is not
// reported.
TEST(RegistryEdit, ATextThatIsNoRegistryFileIsNotEdited)
{
    EXPECT_FALSE(WithRegistryString("REGEDIT4\n", OverridesKey, u"d3d11", u"n"));
    EXPECT_FALSE(WithoutRegistryValue("", OverridesKey, u"d3d11", true));
    EXPECT_FALSE(HasRegistryKey("REGEDIT4\n" + OverridesKeyLine + "\n", OverridesKey));
}
} // namespace
