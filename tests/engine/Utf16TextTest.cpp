/*
 * Checks the conversions between UTF-16, UTF-8, wide text and little-endian bytes, mostly by
 * sending one mixed sample through them. Where a conversion meets something that is no character,
 * the expected result is U+FFFD in its place and the rest of the text kept.
 */
#include <gtest/gtest.h>

#include "Utf16Bytes.h"
#include "base/Utf16Text.h"

using namespace engine;

namespace
{
const std::u16string Mixed = u"Les\u00a0Sims 4 \u4e2d \U0001F600"; // one, two, three and four UTF-8 bytes
// Side by side in this order the two surrogates make U+10000. Alone, neither is a character.
const char16_t LoneHigh = 0xD800;
const char16_t LoneLow = 0xDC00;
} // namespace

TEST(Utf16Text, ConvertsBetweenUtf16AndUtf8)
{
    const std::u16string text = Mixed;
    EXPECT_EQ(Utf16ToUtf8(text), u8"Les\u00a0Sims 4 \u4e2d \U0001F600");
    EXPECT_EQ(WideToUtf16(L"Les\u00a0Sims 4 \u4e2d \U0001F600"), text);
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Utf16Text, UnpairedSurrogatesBecomeTheReplacementCharacterInUtf8)
{
    // The literal is split before the b, which would otherwise be taken as another digit of the
    // hex escape.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', LoneLow, u'b'}), "a\xEF\xBF\xBD" "b");
    // The first high surrogate has no low one after it and is replaced. The second pairs up and
    // gives U+10000, the last four bytes.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{LoneHigh, LoneHigh, LoneLow}), "\xEF\xBF\xBD\xF0\x90\x80\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', LoneHigh}), "a\xEF\xBF\xBD");
}

TEST(Utf16Text, ReadsLittleEndianData)
{
    // Utf16Bytes adds a closing NUL unless told not to, and reading by length keeps it as a unit.
    EXPECT_EQ(Utf16FromLittleEndian(Utf16Bytes(Mixed).data(), Utf16Bytes(Mixed).size()), Mixed + u'\0');
    const std::vector<std::uint8_t> odd{'a', 0, 'b'}; // an odd last byte is no unit
    EXPECT_EQ(Utf16FromLittleEndian(odd.data(), odd.size()), u"a");
    EXPECT_EQ(Utf16ToLittleEndian(Mixed), Utf16Bytes(Mixed, false));
}

TEST(Utf16Text, TextOfDataEndsAtTheFirstNulOrAtTheEnd)
{
    // The length is given because the literal would otherwise end at its inner NUL.
    EXPECT_EQ(Utf16TextUpToNul(Utf16Bytes(std::u16string(u"one\0two", 7))), u"one");
    EXPECT_EQ(Utf16TextUpToNul(Utf16Bytes(Mixed, false)), Mixed);
    EXPECT_EQ(Utf16TextUpToNul(Utf16Bytes(u"")), u"");
    EXPECT_EQ(Utf16TextUpToNul({}), u"");
    // Three of the four bytes remain: all of a and half of b, which is dropped.
    EXPECT_EQ(Utf16TextUpToNul(WithoutLastByte(Utf16Bytes(u"ab", false))), u"a");
}

TEST(Utf16Text, WideTextKeepsEveryCharacter)
{
    const std::wstring wide = L"Les\u00a0Sims 4 \u4e2d \U0001F600";
    EXPECT_EQ(Utf16ToWide(WideToUtf16(wide)), wide);
    EXPECT_EQ(Utf16ToWide(Mixed), wide);
    // Where wide text is UTF-16 it may hold an unpaired surrogate, which passes;
    // where it is UTF-32 no such character exists.
    const std::u16string lone{u'x', LoneHigh};
    if (sizeof(wchar_t) == sizeof(char16_t))
    {
        EXPECT_EQ(WideToUtf16(Utf16ToWide(lone)), lone);
    }
    else
    {
        EXPECT_EQ(Utf16ToWide(lone), L"x\uFFFD");
    }
}

TEST(Utf16Text, DecodesUtf8OneCodePointAtATime)
{
    // Each byte that starts no valid sequence gives one U+FFFD, and decoding resumes at the byte
    // after it. So E4 followed by "ab" still yields a and b.
    const struct
    {
        const char* name;
        std::string text;
        std::vector<char32_t> codePoints;
    } cases[] = {
        {"each length", u8"a\u00e9\u4e2d\U0001F600", {U'a', 0xE9, 0x4E2D, 0x1F600}},
        {"a lone continuation byte", "\x80" "a", {0xFFFD, U'a'}},
        {"a sequence cut short", "\xE4\xB8", {0xFFFD, 0xFFFD}},
        {"a sequence broken off", "\xE4" "ab", {0xFFFD, U'a', U'b'}},
        {"an overlong form", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"beyond Unicode", "\xF5\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"beyond Unicode from a valid lead", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"an encoded surrogate", "\xED\xA0\x80" "a", {0xFFFD, 0xFFFD, 0xFFFD, U'a'}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<char32_t> decoded;
        // The loop has no step of its own: the call moves the position on, and must do so even for
        // a bad byte.
        for (std::size_t position = 0; position < c.text.size();)
            decoded.push_back(DecodeUtf8CodePoint(c.text, position));
        EXPECT_EQ(decoded, c.codePoints);
    }
}

TEST(Utf16Text, AppendsCodePointsAsUnitsOrPairs)
{
    std::u16string out;
    // U+1F600 takes the pair D83D DE00. A surrogate and a value past U+10FFFF each become U+FFFD,
    // so five code points give six units.
    for (const char32_t codePoint : {char32_t(U'a'), char32_t(0x4E2D), char32_t(0x1F600), char32_t(0xD800),
                                     char32_t(0x110000)})
        AppendUtf16(out, codePoint);
    EXPECT_EQ(out, u"a\u4e2d\U0001F600\uFFFD\uFFFD");
}
