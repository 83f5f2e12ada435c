#pragma once

#include <algorithm>
#include <string_view>

namespace engine
{

// The ASCII-only character rules of the formats the installer reads (Windows
// drive letters and file names, Steam's key-value files, /proc): the C
// library's versions follow the process's locale, which these formats do not.

inline bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char ToUpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A non-empty run of the digits 0 to 9 and nothing else.
inline bool IsDecimal(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the two texts are the same with the letters A to Z in either case, as
// Windows compares file names and Steam compares keys; other bytes must match.
inline bool EqualIgnoringAsciiCase(std::string_view left, std::string_view right)
{
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](char a, char b) { return ToLowerAscii(a) == ToLowerAscii(b); });
}

} // namespace engine
