#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// UTF-16, the text of Windows (registry data, the wide API), and its
// conversions to the wide and UTF-8 text used elsewhere. Where code points are
// converted, an unpaired surrogate and invalid UTF-8 become U+FFFD.

// The code units of little-endian UTF-16 bytes, every one of them; an odd
// last byte is no unit.
std::u16string Utf16FromLittleEndian(const std::uint8_t* bytes, std::size_t size);

// The text that string data holds, as the registry stores REG_SZ and
// REG_EXPAND_SZ values: its units up to the first NUL unit, or all of them
// when it holds none.
std::u16string Utf16TextUpToNul(const std::vector<std::uint8_t>& data);

// The units of text as little-endian bytes, nothing added.
std::vector<std::uint8_t> Utf16ToLittleEndian(std::u16string_view text);

// Appends codePoint: one unit, or a surrogate pair above U+FFFF.
void AppendUtf16(std::u16string& out, char32_t codePoint);

// Appends the UTF-8 form of codePoint, a character (not a surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);

// The character of the well-formed UTF-8 sequence at position (shortest form,
// no surrogate, at most U+10FFFF), moving position past it; nothing, with
// position unchanged, where the bytes there are no such sequence.
std::optional<char32_t> DecodeUtf8Character(std::string_view text, std::size_t& position);

// The same, where a byte that starts no such sequence yields U+FFFD and is
// passed over alone.
char32_t DecodeUtf8CodePoint(std::string_view text, std::size_t& position);

// Wide text and UTF-16. Where wide text is UTF-16 itself (Windows) the units
// pass unchanged, an unpaired surrogate included, as file names may hold one;
// elsewhere (UTF-32) each code point is converted.
std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view text);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

} // namespace engine
