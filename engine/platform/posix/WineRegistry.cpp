#include "platform/posix/WineRegistry.h"

#include <algorithm>

#include "base/TextLines.h"
#include "base/Utf16Text.h"
#include "platform/posix/FileContents.h"

namespace engine::platform::posix
{
namespace
{
constexpr std::string_view RegistryHeader = "WINE REGISTRY Version 2";
constexpr std::uint32_t StringType = 1; // REG_SZ
constexpr std::uint32_t BinaryType = 3; // REG_BINARY
constexpr std::uint32_t DwordType = 4;  // REG_DWORD

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// Reads up to maxDigits hex digits at position; nullopt when there is none.
std::optional<std::uint32_t> ParseHexNumber(std::string_view line, std::size_t& position, std::size_t maxDigits)
{
    std::uint32_t number = 0;
    std::size_t digits = 0;
    for (; digits < maxDigits && position < line.size(); ++digits, ++position)
    {
        const int digit = HexDigitValue(line[position]);
        if (digit < 0)
            break;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    if (digits == 0)
        return std::nullopt;
    return number;
}

// One character after a backslash, in Wine's escaping: named control
// characters, \x with one to four hex digits, up to three octal digits, or the
// character itself (\\, \", \]).
bool ParseEscape(std::string_view line, std::size_t& position, std::u16string& out)
{
    if (position >= line.size())
        return false;
    const char c = line[position];
    constexpr std::string_view named = "abefnrtv";
    constexpr char16_t controls[] = {u'\a', u'\b', 0x1B, u'\f', u'\n', u'\r', u'\t', u'\v'};
    if (const auto index = named.find(c); index != std::string_view::npos)
    {
        out += controls[index];
        ++position;
    }
    else if (c == 'x')
    {
        ++position;
        const auto unit = ParseHexNumber(line, position, 4);
        out += unit ? static_cast<char16_t>(*unit) : u'x';
    }
    else if (IsOctalDigit(c))
    {
        char16_t unit = 0;
        for (int digits = 0; digits < 3 && position < line.size() && IsOctalDigit(line[position]); ++digits)
            unit = static_cast<char16_t>(unit * 8 + (line[position++] - '0'));
        out += unit;
    }
    else
        AppendUtf16(out, DecodeUtf8CodePoint(line, position));
    return true;
}

// The escaped text from position up to the unescaped delimiter; position ends
// just past the delimiter. Empty when the delimiter never comes.
std::optional<std::u16string> ParseEscapedText(std::string_view line, std::size_t& position, char delimiter)
{
    std::u16string text;
    while (position < line.size())
    {
        const char c = line[position];
        if (c == delimiter)
        {
            ++position;
            return text;
        }
        if (c == '\\')
        {
            ++position;
            if (!ParseEscape(line, position, text))
                return std::nullopt;
        }
        else
            AppendUtf16(text, DecodeUtf8CodePoint(line, position));
    }
    return std::nullopt;
}

char16_t FoldCase(char16_t unit)
{
    const bool asciiLower = unit >= u'a' && unit <= u'z';
    const bool latin1Lower = unit >= 0xE0 && unit <= 0xFE && unit != 0xF7;
    return asciiLower || latin1Lower ? static_cast<char16_t>(unit - 0x20) : unit;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// The key name of a "[Key\\Name] time" line, or empty when line is no key line.
std::optional<std::u16string> ParseKeyLine(std::string_view line)
{
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t position = 1;
    return ParseEscapedText(line, position, ']');
}

// The name of a value line ("name"= or @=); position ends after the '='.
std::optional<std::u16string> ParseValueName(std::string_view line, std::size_t& position)
{
    std::optional<std::u16string> name;
    if (line.substr(0, 1) == "@")
    {
        name.emplace();
        position = 1;
    }
    else if (line.substr(0, 1) == "\"")
    {
        position = 1;
        name = ParseEscapedText(line, position, '"');
    }
    while (position < line.size() && line[position] == ' ')
        ++position;
    if (!name || position >= line.size() || line[position] != '=')
        return std::nullopt;
    ++position;
    while (position < line.size() && line[position] == ' ')
        ++position;
    return name;
}

bool ConsumePrefix(std::string_view line, std::size_t& position, std::string_view prefix)
{
    if (line.substr(position, prefix.size()) != prefix)
        return false;
    position += prefix.size();
    return true;
}

// The type number of "str(N):" or "hex(N):", N in hex; position ends after the colon.
std::optional<std::uint32_t> ParseTypeNumber(std::string_view line, std::size_t& position)
{
    const auto type = ParseHexNumber(line, position, 8);
    if (!type || !ConsumePrefix(line, position, "):"))
        return std::nullopt;
    return type;
}

// String data as the registry keeps it, with its terminating NUL.
std::vector<std::uint8_t> StringData(const std::u16string& text)
{
    auto data = Utf16ToLittleEndian(text);
    data.insert(data.end(), {0, 0});
    return data;
}

std::optional<RegistryValue> ParseStringData(std::string_view line, std::size_t position, std::uint32_t type)
{
    if (!ConsumePrefix(line, position, "\""))
        return std::nullopt;
    const auto text = ParseEscapedText(line, position, '"');
    if (!text)
        return std::nullopt;
    return RegistryValue{type, StringData(*text)};
}

std::optional<RegistryValue> ParseDwordData(std::string_view line, std::size_t position)
{
    const auto number = ParseHexNumber(line, position, 8);
    if (!number || position != line.size())
        return std::nullopt;
    RegistryValue value{DwordType, {}};
    for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
    return value;
}

// Comma-separated hex bytes; a backslash at the end of a line continues the
// data on the next line.
std::optional<RegistryValue> ParseHexData(std::string_view line, std::size_t position, std::uint32_t type,
                                          TextLines& lines)
{
    RegistryValue value{type, {}};
    for (;;)
    {
        while (position < line.size() && line[position] == ' ')
            ++position;
        if (position == line.size())
            return value;
        if (line.substr(position) == "\\")
        {
            // A line that starts a key is never data: a value cut short there
            // is malformed, and the key line is left to start its section.
            TextLines ahead = lines;
            const auto next = ahead.Next();
            if (!next || next->substr(0, 1) == "[")
                return std::nullopt;
            lines = ahead;
            line = *next;
            position = 0;
            continue;
        }
        const auto byte = ParseHexNumber(line, position, 2);
        if (!byte)
            return std::nullopt;
        value.data.push_back(static_cast<std::uint8_t>(*byte));
        if (position < line.size() && line[position] == ',')
            ++position;
        else if (position < line.size() && line.substr(position) != "\\")
            return std::nullopt;
    }
}

// The data after "name="; continuation lines of hex data are taken from lines.
std::optional<RegistryValue> ParseValueData(std::string_view line, std::size_t position, TextLines& lines)
{
    if (ConsumePrefix(line, position, "str("))
    {
        const auto type = ParseTypeNumber(line, position);
        return type ? ParseStringData(line, position, *type) : std::nullopt;
    }
    if (ConsumePrefix(line, position, "hex("))
    {
        const auto type = ParseTypeNumber(line, position);
        return type ? ParseHexData(line, position, *type, lines) : std::nullopt;
    }
    if (ConsumePrefix(line, position, "hex:"))
        return ParseHexData(line, position, BinaryType, lines);
    if (ConsumePrefix(line, position, "dword:"))
        return ParseDwordData(line, position);
    return ParseStringData(line, position, StringType);
}

// A line of a section of the key scanned (ScanKey): where it starts and where
// the lines that continue it end, and for a value line its name and its data,
// empty when the data is malformed.
struct SectionLine
{
    std::size_t start = 0;
    std::size_t end = 0;
    bool empty = false;
    std::optional<std::u16string> name;
    std::optional<RegistryValue> value;
};

// Walks every section of subKey in the text of a registry file, past its
// header: onKeyLine(start, end) at the key line of each, onLine(SectionLine)
// for each line in it. A line that starts with '[' always starts a section,
// even one cut short: a damaged key line ends the section before it, and its
// lines belong to no key (Wine gives the values after a key it cannot read
// to none). The data of every value in the section is read, so the lines
// that continue one (hex data over lines ending in a backslash) are never
// taken for values of their own.
template <typename OnKeyLine, typename OnLine>
void ScanKey(std::string_view fileText, std::u16string_view subKey, OnKeyLine onKeyLine, OnLine onLine)
{
    TextLines lines(fileText);
    lines.Next(); // the header
    bool inKey = false;
    for (;;)
    {
        const std::size_t start = lines.Position();
        const auto line = lines.Next();
        if (!line)
            return;
        if (line->substr(0, 1) == "[")
        {
            const auto key = ParseKeyLine(*line);
            inKey = key && EqualsIgnoringCase(*key, subKey);
            if (inKey)
                onKeyLine(start, lines.Position());
            continue;
        }
        if (!inKey)
            continue;
        SectionLine scanned;
        scanned.start = start;
        scanned.empty = line->empty();
        std::size_t position = 0;
        scanned.name = ParseValueName(*line, position);
        if (scanned.name)
            scanned.value = ParseValueData(*line, position, lines);
        scanned.end = lines.Position();
        onLine(scanned);
    }
}

// Where a key's section and one of its values sit in a registry file's text,
// as offsets into it.
struct KeyLayout
{
    bool found = false;
    std::size_t keyLine = 0;    // the start of the section's key line
    std::size_t contentEnd = 0; // just past the section's last line that is not empty
    bool hasValues = false;
    bool valueFound = false;
    std::size_t valueStart = 0; // the value's last line, with the lines that continue it
    std::size_t valueEnd = 0;
};

// The layout of the last section of subKey (a key written twice is one key to
// Wine; the last section is the one an edit goes to) and of the last line of
// valueName in it.
KeyLayout LocateValue(std::string_view fileText, std::u16string_view subKey, std::u16string_view valueName)
{
    KeyLayout layout;
    ScanKey(
        fileText, subKey, [&](std::size_t start, std::size_t end) { layout = KeyLayout{true, start, end}; },
        [&](const SectionLine& line) {
            if (!line.empty)
                layout.contentEnd = line.end;
            if (!line.name)
                return;
            layout.hasValues = true;
            if (EqualsIgnoringCase(*line.name, valueName))
            {
                layout.valueFound = true;
                layout.valueStart = line.start;
                layout.valueEnd = line.end;
            }
        });
    return layout;
}

// One UTF-16 unit in hex after \x: padded to four digits when a hex digit
// follows, so that the reader does not take that digit into the number.
void AppendHexEscape(std::string& out, char16_t unit, bool hexDigitFollows)
{
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    for (unsigned number = unit; number != 0 || hex.empty(); number /= 16)
        hex.insert(hex.begin(), digits[number % 16]);
    if (hexDigitFollows)
        hex.insert(0, 4 - hex.size(), '0');
    out += "\\x" + hex;
}

// text as Wine writes it between quotes, or with keyName between brackets:
// backslash and quote (or bracket) escaped, control characters by name or in
// hex, every unit above 127 in hex.
std::string EscapeRegistryText(std::u16string_view text, bool keyName = false)
{
    constexpr std::u16string_view controls = u"\a\b\x1b\f\n\r\t\v";
    constexpr std::string_view names = "abefnrtv";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i];
        const bool hexDigitFollows = i + 1 < text.size() && text[i + 1] < 0x80 &&
                                     HexDigitValue(static_cast<char>(text[i + 1])) >= 0;
        if (unit == u'\\' || unit == u'"' || (keyName && unit == u']'))
            out += {'\\', static_cast<char>(unit)};
        else if (const auto named = controls.find(unit); named != std::u16string_view::npos)
            out += {'\\', names[named]};
        else if (unit < 0x20 || unit > 0x7E)
            AppendHexEscape(out, unit, hexDigitFollows);
        else
            out += static_cast<char>(unit);
    }
    return out;
}

std::string StringValueLine(std::u16string_view valueName, std::u16string_view data)
{
    return "\"" + EscapeRegistryText(valueName) + "\"=\"" + EscapeRegistryText(data) + "\"\n";
}

// The line break before offset end of text, if the line ending there lacks one.
std::string LineBreakBefore(std::string_view text, std::size_t end)
{
    return end > 0 && text[end - 1] != '\n' ? "\n" : "";
}

} // namespace

bool IsRegistryFileText(std::string_view text)
{
    return text.substr(0, RegistryHeader.size()) == RegistryHeader;
}

bool HasRegistryKey(std::string_view fileText, std::u16string_view subKey)
{
    return IsRegistryFileText(fileText) && LocateValue(fileText, subKey, u"").found;
}

std::optional<std::string> WithRegistryString(std::string_view fileText, std::u16string_view subKey,
                                              std::u16string_view valueName, std::u16string_view data)
{
    if (!IsRegistryFileText(fileText))
        return std::nullopt;
    const KeyLayout layout = LocateValue(fileText, subKey, valueName);
    const std::string line = StringValueLine(valueName, data);
    std::string text(fileText);
    if (layout.valueFound)
        text.replace(layout.valueStart, layout.valueEnd - layout.valueStart, LineBreakBefore(text, layout.valueStart) + line);
    else if (layout.found)
    {
        const std::size_t end = std::max(layout.contentEnd, layout.keyLine);
        text.insert(end, LineBreakBefore(text, end) + line);
    }
    else
        text += LineBreakBefore(text, text.size()) + "\n[" + EscapeRegistryText(subKey, true) + "]\n" + line;
    return text;
}

std::optional<std::string> WithoutRegistryValue(std::string_view fileText, std::u16string_view subKey,
                                                std::u16string_view valueName, bool removeEmptyKey)
{
    if (!IsRegistryFileText(fileText))
        return std::nullopt;
    const KeyLayout layout = LocateValue(fileText, subKey, valueName);
    std::string text(fileText);
    if (!layout.valueFound)
        return text;
    text.erase(layout.valueStart, layout.valueEnd - layout.valueStart);
    if (!removeEmptyKey || LocateValue(text, subKey, u"").hasValues)
        return text;
    const KeyLayout emptied = LocateValue(text, subKey, u"");
    std::size_t start = emptied.keyLine;
    // The empty line that separates the section from the one before it.
    if (start >= 2 && text[start - 1] == '\n' && text[start - 2] == '\n')
        --start;
    const std::size_t end = std::max(emptied.contentEnd, emptied.keyLine);
    text.erase(start, end - start);
    return text;
}

std::optional<RegistryValue> FindRegistryValue(std::string_view fileText, std::u16string_view subKey,
                                               std::u16string_view valueName)
{
    if (!IsRegistryFileText(fileText))
        return std::nullopt;
    std::optional<RegistryValue> found;
    ScanKey(
        fileText, subKey, [](std::size_t, std::size_t) {},
        [&](const SectionLine& line) {
            // A later line for the same value overrides an earlier one, as when Wine loads the file.
            if (line.name && line.value && EqualsIgnoringCase(*line.name, valueName))
                found = line.value;
        });
    return found;
}

std::optional<RegistryValue> ReadRegistryValue(const std::filesystem::path& file, std::u16string_view subKey,
                                               std::u16string_view valueName)
{
    const auto read = ReadRegularFile(file, MaxRegistryFileBytes);
    if (read.status != FileReadStatus::Read)
        return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    return FindRegistryValue(text, subKey, valueName);
}

std::u16string Wow32RegistryKey(std::u16string_view subKey)
{
    constexpr std::u16string_view software = u"Software";
    const auto first = subKey.substr(0, subKey.find(u'\\'));
    if (!EqualsIgnoringCase(first, software))
        return std::u16string(subKey);
    return std::u16string(first) + u"\\Wow6432Node" + std::u16string(subKey.substr(first.size()));
}

std::u16string RegistryValueText(const RegistryValue& value)
{
    return Utf16TextUpToNul(value.data);
}

} // namespace engine::platform::posix
