#include "LogText.h"
#include "base/Utf16Text.h"

#include <optional>

namespace
{
// Where the toolkit puts a byte that starts no valid UTF-8 character: the
// character U+100000 plus the byte.
constexpr char32_t InvalidByteBase = 0x100000;
constexpr char32_t InvalidByteEnd = InvalidByteBase + 0x100;

constexpr char NoBreakSpace[] = "\xC2\xA0";

bool IsValidUtf8(const std::string& text)
{
    for (std::size_t position = 0; position < text.size();)
        if (!engine::DecodeUtf8Character(text, position))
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
        const auto c = engine::DecodeUtf8Character(message, position);
        if (c && (*c < InvalidByteBase || *c >= InvalidByteEnd))
        {
            text.append(message, start, position - start);
            continue;
        }
        if (!c)
            position = start + 1;
        for (std::size_t i = start; i < position; ++i)
            engine::AppendUtf8(text, InvalidByteBase + static_cast<unsigned char>(message[i]));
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
