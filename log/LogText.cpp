#include "LogText.h"
#include "Utf16Text.h"

#include <optional>

namespace
{
// Where the toolkit puts a byte that starts no valid UTF-8 character: the
// character U+100000 plus the byte.
constexpr char32_t InvalidByteBase = 0x100000;
constexpr char32_t InvalidByteEnd = InvalidByteBase + 0x100;

constexpr char NoBreakSpace[] = "\xC2\xA0";

// The character of the valid UTF-8 sequence at position (shortest form, no
// surrogate, at most U+10FFFF), moving position past it; nothing, with
// position unchanged, where the bytes there are no such sequence.
std::optional<char32_t> CharacterAt(const std::string& text, std::size_t& position)
{
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byteAt(position);
    if (lead < 0x80)
    {
        ++position;
        return lead;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t shortest = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2, c = lead & 0x1F, shortest = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, c = lead & 0x0F, shortest = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, c = lead & 0x07, shortest = 0x10000;
    else
        return std::nullopt;
    if (text.size() - position < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i)
    {
        const unsigned char next = byteAt(position + i);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < shortest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    position += length;
    return c;
}

bool IsValidUtf8(const std::string& text)
{
    for (std::size_t position = 0; position < text.size();)
        if (!CharacterAt(text, position))
            return false;
    return true;
}

// The message as the panel reads it. Valid UTF-8 stands as it is. Otherwise
// every byte that starts no valid character, and every byte of a character
// that is itself in the range kept for such bytes, becomes a character of
// that range.
std::string ReadAsThePanelDoes(const std::string& message)
{
    if (IsValidUtf8(message))
        return message;
    std::string text;
    for (std::size_t position = 0; position < message.size();)
    {
        const std::size_t start = position;
        const auto c = CharacterAt(message, position);
        if (c && (*c < InvalidByteBase || *c >= InvalidByteEnd))
        {
            text.append(message, start, position - start);
            continue;
        }
        if (!c)
            position = start + 1;
        for (std::size_t i = start; i < position; ++i)
            AppendUtf8(text, InvalidByteBase + static_cast<unsigned char>(message[i]));
    }
    return text;
}

bool IsCollapsedSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

std::string PlainLogLine(const std::string& message)
{
    const std::string text = ReadAsThePanelDoes(message);
    std::string line;
    bool inSpaceRun = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (IsCollapsedSpace(text[i]))
        {
            if (!inSpaceRun && !line.empty())
                line += ' ';
            inSpaceRun = true;
            continue;
        }
        inSpaceRun = false;
        if (text.compare(i, 2, NoBreakSpace) == 0)
        {
            line += ' ';
            ++i;
        }
        else
            line += text[i];
    }
    return line;
}

std::string PlainLogText::Continue(LogLevel level, const std::string& message)
{
    const std::string line = PlainLogLine(message);
    const bool first = m_first;
    m_first = false;
    if (line.empty() && level == LogLevel::Info && !first)
        return {};
    return first ? line : "\n" + line;
}
