#pragma once

#include <cstdint>

#include "platform/Platform.h"

// What a Windows directory entry is, told from its attributes and its reparse
// tag alone. Plain arithmetic on the numbers Windows gives, written without
// the system's headers so that every system compiles it and its tests.
//
// A reparse point is a link only when its tag is a name surrogate: a
// symbolic link, a junction or mount point names another place. Every other
// reparse point is a file or folder that a filter driver presents: OneDrive's
// placeholders (the cloud tags), files compressed by `compact /exe` (WOF),
// files of a deduplicated volume (DEDUP). The user's documents folder is one
// of those when OneDrive backs it up, and it is theirs to install into.
namespace engine::platform
{
namespace entry_attributes
{
// FILE_ATTRIBUTE_*
inline constexpr std::uint32_t Directory = 0x10;
inline constexpr std::uint32_t Device = 0x40;
inline constexpr std::uint32_t ReparsePoint = 0x400;

// IO_REPARSE_TAG_*
inline constexpr std::uint32_t MountPointTag = 0xA0000003; // junctions and volume mount points
inline constexpr std::uint32_t SymbolicLinkTag = 0xA000000C;
inline constexpr std::uint32_t DedupTag = 0x80000013;
inline constexpr std::uint32_t WofTag = 0x80000017;
inline constexpr std::uint32_t CloudTag = 0x9000001A;   // the first of the cloud tags...
inline constexpr std::uint32_t CloudTagF = 0x9000F01A;  // ...and the last: the fourth hex digit varies
inline constexpr std::uint32_t NameSurrogateBit = 0x20000000;
} // namespace entry_attributes

// Whether a reparse point of this tag names another place (IsReparseTagNameSurrogate).
constexpr bool IsNameSurrogate(std::uint32_t reparseTag)
{
    return (reparseTag & entry_attributes::NameSurrogateBit) != 0;
}

// The kind of an entry with these attributes (never INVALID_FILE_ATTRIBUTES:
// the caller answers for an entry it could not ask about) and, when the
// attributes mark a reparse point, this tag. A reparse point whose tag could
// not be read (0, which no reparse point carries) is taken for a link: nothing
// is done through what cannot be told apart from one. Under Wine that is a
// host's symbolic link, which it marks without a tag.
EntryKind KindFromAttributes(std::uint32_t attributes, std::uint32_t reparseTag);

} // namespace engine::platform
