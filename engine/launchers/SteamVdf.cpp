/*
 * Turns quoted key-value text into a tree of VdfBlock entries and looks values up in it. ParseVdf
 * makes one VdfReader per call; its ReadEntries pulls tokens from NextToken and calls itself for a
 * nested block. The read position and the entry count are shared by every nesting level, so a
 * reader serves one document only. A failure at any depth travels up as false, and the partly
 * built tree is dropped.
 */
#include "launchers/SteamVdf.h"

#include "base/AsciiText.h"

namespace engine
{

namespace
{
// Reads one document. Recursion follows block nesting, which VdfMaxDepth bounds.
class VdfReader
{
public:
    explicit VdfReader(std::string_view text) : m_text(text) {}

    std::optional<VdfBlock> ReadDocument()
    {
        if (m_text.size() > VdfMaxInputBytes)
            return std::nullopt;
        constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";
        // Without this skip the mark's first byte would reach NextToken as an unquoted character
        // and refuse the whole document.
        if (m_text.substr(0, utf8Bom.size()) == utf8Bom)
            m_position = utf8Bom.size();
        VdfBlock document;
        if (!ReadEntries(document, 0))
            return std::nullopt;
        return document;
    }

private:
    enum class Token
    {
        Text,
        Open,
        Close,
        End,
        Invalid
    };

    // Entries up to the brace that closes the block, or up to the end of the
    // text for the document itself (depth 0).
    bool ReadEntries(VdfBlock& block, std::size_t depth)
    {
        for (;;)
        {
            std::string key;
            switch (NextToken(key))
            {
            case Token::End:
                return depth == 0;
            case Token::Close:
                return depth > 0;
            case Token::Text:
                break;
            default:
                return false;
            }
            // Counted across all blocks and never reset, so nesting cannot get round the limit:
            // key 100000 passes, the next one fails.
            if (++m_entryCount > VdfMaxEntries)
                return false;

            std::string text;
            // A key needs a value, so a closing brace or the end of the text is an error here,
            // though both can be legal where a key is expected.
            switch (NextToken(text))
            {
            case Token::Text:
                block.entries.push_back({std::move(key), std::move(text)});
                break;
            case Token::Open:
            {
                // Tested before recursing, which bounds the stack: the document is depth 0, so 32
                // nested blocks pass and a 33rd is refused.
                if (depth + 1 > VdfMaxDepth)
                    return false;
                VdfBlock child;
                if (!ReadEntries(child, depth + 1))
                    return false;
                block.entries.push_back({std::move(key), std::move(child)});
                break;
            }
            default:
                return false;
            }
        }
    }

    Token NextToken(std::string& text)
    {
        if (!SkipSpaceAndComments())
            return Token::Invalid;
        if (m_position == m_text.size())
            return Token::End;
        // The character is consumed here, so ReadQuoted starts just past the opening quote.
        switch (m_text[m_position++])
        {
        case '{':
            return Token::Open;
        case '}':
            return Token::Close;
        case '"':
            return ReadQuoted(text) ? Token::Text : Token::Invalid;
        default:
            return Token::Invalid; // unquoted tokens are not part of what Steam writes
        }
    }

    bool SkipSpaceAndComments()
    {
        while (m_position < m_text.size())
        {
            const char c = m_text[m_position];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++m_position;
            else if (c == '/')
            {
                // substr stops at the end of the text, so a lone slash as the last character
                // compares unequal and is refused.
                if (m_text.substr(m_position, 2) != "//")
                    return false;
                const auto lineEnd = m_text.find('\n', m_position);
                m_position = lineEnd == std::string_view::npos ? m_text.size() : lineEnd + 1;
            }
            else
                break;
        }
        return true;
    }

    // The rest of a quoted string whose opening quote was just read. A line break
    // or control character inside is refused: it means a closing quote is missing.
    bool ReadQuoted(std::string& text)
    {
        while (m_position < m_text.size())
        {
            const char c = m_text[m_position++];
            if (c == '"')
                return true;
            if (c == '\\')
            {
                // A backslash that ends the text has nothing to escape; the test also keeps the
                // next index in range.
                if (m_position == m_text.size())
                    return false;
                // The file's D:\\Games becomes D:\Games, while a single backslash before G fails
                // the document.
                switch (m_text[m_position++])
                {
                case '\\': text += '\\'; break;
                case '"': text += '"'; break;
                case 'n': text += '\n'; break;
                case 't': text += '\t'; break;
                case 'r': text += '\r'; break;
                default: return false;
                }
            }
            else if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return false;
            else
                text += c;
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_entryCount = 0;
};

// The first matching key decides: if its value is of the other type the result is null, even when
// a later duplicate would fit. The pointer leads into entries and is void once that vector
// changes.
template <typename Value>
const Value* FindFirst(const std::vector<VdfEntry>& entries, std::string_view key)
{
    for (const auto& entry : entries)
        if (VdfKeysEqual(entry.key, key))
            return std::get_if<Value>(&entry.value);
    return nullptr;
}
} // namespace

bool VdfKeysEqual(std::string_view left, std::string_view right)
{
    return EqualIgnoringAsciiCase(left, right);
}

const std::string* VdfBlock::FindText(std::string_view key) const
{
    return FindFirst<std::string>(entries, key);
}

const VdfBlock* VdfBlock::FindBlock(std::string_view key) const
{
    return FindFirst<VdfBlock>(entries, key);
}

bool VdfBlock::operator==(const VdfBlock& other) const
{
    if (entries.size() != other.entries.size())
        return false;
    // Comparing values recurses into nested blocks. Keys "Path" and "path" differ here, though a
    // lookup treats them as the same.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key != other.entries[i].key || entries[i].value != other.entries[i].value)
            return false;
    return true;
}

std::optional<VdfBlock> ParseVdf(std::string_view text)
{
    // The reader only views text, while the result owns its strings, so text need not outlive the
    // call.
    return VdfReader(text).ReadDocument();
}

} // namespace engine
