#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// UTF-16 text as the registry stores it, written out byte by byte for tests,
// apart from the engine's own conversions.

// The code units of text, little-endian, then a NUL unit when withNul.
inline std::vector<std::uint8_t> Utf16Bytes(std::u16string_view text, bool withNul = true)
{
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : text)
    {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    if (withNul)
        bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

#ifdef _WIN32
// Windows' wide text is UTF-16 already: its units as they are, an unpaired
// surrogate included.
inline std::vector<std::uint8_t> Utf16Bytes(std::wstring_view text, bool withNul = true)
{
    return Utf16Bytes(std::u16string(text.begin(), text.end()), withNul);
}
#endif

// The same bytes without the last one: data of odd length.
inline std::vector<std::uint8_t> WithoutLastByte(std::vector<std::uint8_t> bytes)
{
    bytes.pop_back();
    return bytes;
}
