#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine
{

// The lines of a text, handed out one at a time without their line breaks.
// A last line without a break is a line too; a text that ends in a break has
// no empty line after it. A copy goes on from where the original stands, so
// a reader can look ahead and come back.
class TextLines
{
public:
    enum class Breaks
    {
        Lf,       // "\n" alone: a '\r' is a character of its line
        LfOrCrLf, // and a '\r' that ends a line goes with the break
    };

    explicit TextLines(std::string_view text, Breaks breaks = Breaks::LfOrCrLf) : m_text(text), m_breaks(breaks) {}

    std::optional<std::string_view> Next()
    {
        if (m_position >= m_text.size())
            return std::nullopt;
        const std::size_t end = std::min(m_text.find('\n', m_position), m_text.size());
        std::string_view line = m_text.substr(m_position, end - m_position);
        m_position = end + 1;
        if (m_breaks == Breaks::LfOrCrLf && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

    // Where the next line starts: the offset just past the last line handed
    // out and its break.
    std::size_t Position() const { return std::min(m_position, m_text.size()); }

private:
    std::string_view m_text;
    Breaks m_breaks;
    std::size_t m_position = 0;
};

} // namespace engine
