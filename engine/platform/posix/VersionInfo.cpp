#include "platform/posix/VersionInfo.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Utf16Text.h"

namespace engine::platform::posix
{
namespace
{
constexpr std::size_t BlockHeaderSize = 6; // wLength, wValueLength, wType
constexpr std::uint16_t TextValue = 1;

// One block: its length, its value's length (in units for text, bytes
// otherwise), its type, its key, then its value and children, each starting
// on a four-byte boundary of the resource.
struct Block
{
    std::size_t end = 0;
    std::u16string key;
    std::size_t value = 0;      // where the value starts
    std::size_t valueEnd = 0;   // where it ends, within the block
    std::size_t children = 0;   // where the first child starts
};

class VersionReader
{
public:
    explicit VersionReader(std::string_view resource) : m_bytes(resource) {}

    std::uint16_t U16(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(m_bytes[offset]) |
                                          static_cast<unsigned char>(m_bytes[offset + 1]) << 8);
    }

    static std::size_t Align(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

    // The block at begin when it lies before limit and its key ends inside it.
    std::optional<Block> ReadBlock(std::size_t begin, std::size_t limit) const
    {
        if (begin > limit || limit - begin < BlockHeaderSize)
            return std::nullopt;
        const std::size_t length = U16(begin);
        if (length < BlockHeaderSize || length > limit - begin)
            return std::nullopt;
        Block block;
        block.end = begin + length;
        std::size_t at = begin + BlockHeaderSize;
        for (;; at += 2)
        {
            if (at + 2 > block.end)
                return std::nullopt; // a key without its NUL
            const char16_t unit = U16(at);
            if (unit == 0)
                break;
            block.key += unit;
        }
        const std::size_t valueLength = U16(begin + 2);
        const std::size_t valueBytes = U16(begin + 4) == TextValue ? 2 * valueLength : valueLength;
        block.value = std::min(Align(at + 2), block.end);
        block.valueEnd = block.value + std::min(valueBytes, block.end - block.value);
        block.children = std::min(Align(block.valueEnd), block.end);
        return block;
    }

    // The children of parent that can be read, in order; a child that cannot
    // ends the list.
    std::vector<Block> Children(const Block& parent) const
    {
        std::vector<Block> children;
        for (std::size_t at = parent.children; at < parent.end;)
        {
            const auto child = ReadBlock(at, parent.end);
            if (!child)
                break;
            children.push_back(*child);
            at = VersionReader::Align(child->end); // a block is at least its header long
        }
        return children;
    }

    // A text value up to its first NUL, or to its block's end.
    std::string Text(const Block& block) const
    {
        std::u16string text;
        for (std::size_t at = block.value; at + 2 <= block.end; at += 2)
        {
            const char16_t unit = U16(at);
            if (unit == 0)
                break;
            text += unit;
        }
        return Utf16ToUtf8(text);
    }

    const std::string_view m_bytes;
};

// Keys compare with the letters A to Z in either case.
std::u16string LowerCase(std::u16string_view key)
{
    std::u16string lower(key);
    for (char16_t& unit : lower)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    return lower;
}

bool SameKey(std::u16string_view key, std::u16string_view wanted)
{
    return key.size() == wanted.size() && LowerCase(key) == LowerCase(wanted);
}

const Block* Find(const std::vector<Block>& blocks, std::u16string_view key)
{
    for (const Block& block : blocks)
        if (SameKey(block.key, key))
            return &block;
    return nullptr;
}

// "040904b0": the language, then the code page, four hexadecimal digits each.
std::u16string TableKey(std::uint16_t language, std::uint16_t codePage)
{
    const char16_t* const digits = u"0123456789abcdef";
    std::u16string key;
    for (const std::uint16_t value : {language, codePage})
        for (int shift = 12; shift >= 0; shift -= 4)
            key += digits[(value >> shift) & 0xf];
    return key;
}
} // namespace

std::optional<ProductVersion> ProductOfVersionResource(std::string_view resource)
{
    const VersionReader reader(resource);
    const auto root = reader.ReadBlock(0, resource.size());
    if (!root || root->key != u"VS_VERSION_INFO")
        return std::nullopt;
    const std::vector<Block> sections = reader.Children(*root);
    const Block* const strings = Find(sections, u"StringFileInfo");
    const Block* const variables = Find(sections, u"VarFileInfo");
    if (!strings || !variables)
        return std::nullopt;
    const std::vector<Block> varBlocks = reader.Children(*variables);
    const Block* const translations = Find(varBlocks, u"Translation");
    if (!translations)
        return std::nullopt;

    // The first table of each key, found by its key in lower case; each is
    // looked into once however often the translations name it.
    std::map<std::u16string, const Block*> tableByKey;
    const std::vector<Block> tables = reader.Children(*strings);
    for (const Block& table : tables)
        tableByKey.emplace(LowerCase(table.key), &table);
    std::set<const Block*> tried;
    for (std::size_t at = translations->value; at + 4 <= translations->valueEnd; at += 4)
    {
        const auto table = tableByKey.find(TableKey(reader.U16(at), reader.U16(at + 2)));
        if (table == tableByKey.end() || !tried.insert(table->second).second)
            continue;
        const std::vector<Block> values = reader.Children(*table->second);
        const Block* const product = Find(values, u"ProductName");
        if (!product)
            continue;
        const Block* version = Find(values, u"ProductVersion");
        if (!version)
            version = Find(values, u"FileVersion");
        return ProductVersion{reader.Text(*product), version ? reader.Text(*version) : std::string()};
    }
    return std::nullopt;
}

} // namespace engine::platform::posix
