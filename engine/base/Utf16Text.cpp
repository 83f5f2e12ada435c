#include "base/Utf16Text.h"

#include <algorithm>

namespace engine
{

namespace
{
constexpr char16_t Replacement = u'\uFFFD';
constexpr bool WideIsUtf16 = sizeof(wchar_t) == sizeof(char16_t);

bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point that begins at text[i], moving i past a surrogate pair; an
// unpaired surrogate is U+FFFD.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i)
{
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        return 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
        return Replacement;
    return unit;
}
} // namespace

std::u16string Utf16FromLittleEndian(const std::uint8_t* bytes, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

std::u16string Utf16TextUpToNul(const std::vector<std::uint8_t>& data)
{
    std::u16string text = Utf16FromLittleEndian(data.data(), data.size());
    text.resize(std::min(text.size(), text.find(u'\0')));
    return text;
}

std::vector<std::uint8_t> Utf16ToLittleEndian(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text)
    {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

void AppendUtf16(std::u16string& out, char32_t codePoint)
{
    if (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint) || codePoint > 0x10FFFF)
        out += Replacement;
    else if (codePoint < 0x10000)
        out += static_cast<char16_t>(codePoint);
    else
    {
        const char32_t offset = codePoint - 0x10000;
        out += static_cast<char16_t>(0xD800 + (offset >> 10));
        out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
}

std::optional<char32_t> DecodeUtf8Character(std::string_view text, std::size_t& position)
{
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byteAt(position);
    if (lead < 0x80)
    {
        ++position;
        return lead;
    }
    const std::size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || text.size() - position < length)
        return std::nullopt;
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
    {
        const unsigned char next = byteAt(position + i);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    position += length;
    return codePoint;
}

char32_t DecodeUtf8CodePoint(std::string_view text, std::size_t& position)
{
    if (const auto character = DecodeUtf8Character(text, position))
        return *character;
    ++position;
    return Replacement;
}

std::u16string WideToUtf16(std::wstring_view text)
{
    if constexpr (WideIsUtf16)
        return std::u16string(text.begin(), text.end());
    std::u16string out;
    for (const wchar_t c : text)
        AppendUtf16(out, static_cast<char32_t>(c));
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text)
{
    if constexpr (WideIsUtf16)
        return std::wstring(text.begin(), text.end());
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i)
        out += static_cast<wchar_t>(NextCodePoint(text, i));
    return out;
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80)
        out += static_cast<char>(codePoint);
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        AppendUtf8(out, NextCodePoint(text, i));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    for (std::size_t position = 0; position < text.size();)
        AppendUtf16(out, DecodeUtf8CodePoint(text, position));
    return out;
}

} // namespace engine
