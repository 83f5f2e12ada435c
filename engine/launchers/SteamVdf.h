#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine
{

// Valve's text key-value format, in which Steam writes steamapps/libraryfolders.vdf
// and the appmanifest_<id>.acf files: quoted keys, each followed by a quoted value
// or by a block of further entries in braces.
//
//   "libraryfolders"
//   {
//       "0" { "path" "D:\\SteamLibrary" "apps" { "1222670" "53147215360" } }
//   }
//
// The reader takes only what Steam writes: every key and value quoted, the escapes
// \\ \" \n \t \r, // comments to the end of a line, and nothing unquoted (no
// #include, no [$WIN32] conditions). Anything else is refused whole.

// Inputs beyond these limits are refused, so a hostile or damaged file costs
// bounded time, memory and stack.
inline constexpr std::size_t VdfMaxInputBytes = 4 * 1024 * 1024;
inline constexpr std::size_t VdfMaxDepth = 32;       // blocks inside blocks
inline constexpr std::size_t VdfMaxEntries = 100000; // keys in the whole document

struct VdfEntry;

// The entries of one block (or of the whole document), in file order. Keys may
// repeat; lookups take the first match and compare keys without regard to ASCII
// case, as Steam does.
class VdfBlock
{
public:
    std::vector<VdfEntry> entries;

    // The value of the first entry named key when that value is text; else null.
    const std::string* FindText(std::string_view key) const;
    // The value of the first entry named key when that value is a block; else null.
    const VdfBlock* FindBlock(std::string_view key) const;

    // Same entries in the same order, keys compared exactly.
    bool operator==(const VdfBlock& other) const;
    bool operator!=(const VdfBlock& other) const { return !(*this == other); }
};

struct VdfEntry
{
    std::string key;
    std::variant<std::string, VdfBlock> value;
};

bool VdfKeysEqual(std::string_view left, std::string_view right);

// The document's top-level entries, or nothing when the text is malformed,
// truncated or over a limit. Never throws anything but std::bad_alloc.
std::optional<VdfBlock> ParseVdf(std::string_view text);

} // namespace engine
