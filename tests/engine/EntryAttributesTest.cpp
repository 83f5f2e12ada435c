// Which Windows entries are links: the decision from attributes and reparse
// tag, the same numbers the system gives, checked on every system.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "platform/EntryAttributes.h"

using namespace engine;

namespace
{
using platform::EntryKind;

// FILE_ATTRIBUTE_* beside the three the decision reads: a real entry carries
// them too, and they must change nothing.
constexpr std::uint32_t ReadOnly = 0x1;
constexpr std::uint32_t Archive = 0x20;
constexpr std::uint32_t Sparse = 0x200;
constexpr std::uint32_t Offline = 0x1000;
constexpr std::uint32_t RecallOnOpen = 0x40000;
constexpr std::uint32_t Pinned = 0x80000;
constexpr std::uint32_t Unpinned = 0x100000;
constexpr std::uint32_t RecallOnDataAccess = 0x400000;

constexpr std::uint32_t Directory = platform::entry_attributes::Directory;
constexpr std::uint32_t Device = platform::entry_attributes::Device;
constexpr std::uint32_t Reparse = platform::entry_attributes::ReparsePoint;

struct AttributeCase
{
    const char* name;
    std::uint32_t attributes;
    std::uint32_t tag;
    EntryKind expected;
};

void PrintTo(const AttributeCase& entry, std::ostream* out)
{
    *out << entry.name;
}

const AttributeCase Cases[] = {
    {"PlainFile", Archive, 0, EntryKind::File},
    {"ReadOnlyFile", Archive | ReadOnly, 0, EntryKind::File},
    {"PlainFolder", Directory, 0, EntryKind::Directory},
    {"Device", Device, 0, EntryKind::Other},
    // A listing's tag field means nothing without the reparse attribute.
    {"TagWithoutTheReparseAttribute", Archive, 0xA000000C, EntryKind::File},
    // Links: every tag with the name-surrogate bit names another place.
    {"SymbolicLinkToAFile", Archive | Reparse, 0xA000000C, EntryKind::Link},
    {"SymbolicLinkToAFolder", Directory | Reparse, 0xA000000C, EntryKind::Link},
    {"Junction", Directory | Reparse, 0xA0000003, EntryKind::Link},
    {"WslSymbolicLink", Archive | Reparse, 0xA000001D, EntryKind::Link},
    {"UnknownNameSurrogate", Archive | Reparse, 0x20004B4C, EntryKind::Link},
    {"UnknownMicrosoftNameSurrogate", Directory | Reparse, 0xA000F00D, EntryKind::Link},
    // A reparse point whose tag could not be read is not trusted.
    {"ReparsePointWithoutATag", Directory | Reparse, 0, EntryKind::Link},
    // OneDrive's placeholders: the documents folder, Mods, Options.ini.
    {"OneDriveFolder", Directory | Reparse | RecallOnOpen, 0x9000001A, EntryKind::Directory},
    {"OneDrivePinnedFolder", Directory | Reparse | Pinned, 0x9000601A, EntryKind::Directory},
    {"OneDriveFileOnline", Archive | Reparse | Unpinned | RecallOnDataAccess | Offline, 0x9000301A, EntryKind::File},
    {"OneDriveFileLocal", Archive | Reparse | Pinned, 0x9000F01A, EntryKind::File},
    {"CompressedWithCompact", Archive | Reparse, 0x80000017, EntryKind::File},
    {"Deduplicated", Archive | Reparse | Sparse, 0x80000013, EntryKind::File},
    {"AppExecutionAlias", Archive | Reparse, 0x8000001B, EntryKind::File},
    {"UnknownFileOfAnotherVendor", Archive | Reparse, 0x00004B4C, EntryKind::File},
    {"UnknownFolderOfAnotherVendor", Directory | Reparse, 0x00004B4C, EntryKind::Directory},
};

class WindowsEntryKind : public testing::TestWithParam<AttributeCase>
{
};

TEST_P(WindowsEntryKind, IsALinkOnlyForANameSurrogate)
{
    const AttributeCase& entry = GetParam();
    EXPECT_EQ(platform::KindFromAttributes(entry.attributes, entry.tag), entry.expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, WindowsEntryKind, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
