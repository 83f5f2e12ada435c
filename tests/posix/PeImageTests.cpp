#include <gtest/gtest.h>

#include <functional>

#include "PeBuilder.h"
#include "platform/posix/PeImage.h"

using namespace engine;

using platform::posix::ParsePeDll;
using platform::posix::PeDll;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

namespace
{
const Names TwoExports{"D3D11CreateDevice", "D3D11On12CreateDevice"};

// The names of the name pointer table in its order, up to the first that
// cannot be read.
Names ReadableNames(const PeDll& dll)
{
    Names names;
    for (std::size_t i = 0; i < dll.ExportNameCount(); ++i)
    {
        const auto name = dll.ExportName(i);
        if (!name)
            break;
        names.emplace_back(*name);
    }
    return names;
}

TEST(PeImage, ReadsTheExportNamesOfAWellFormedDll)
{
    const auto dll = ParsePeDll(PeBuilder(TwoExports).bytes);
    ASSERT_TRUE(dll.has_value());
    EXPECT_EQ(ReadableNames(*dll), TwoExports);
}

TEST(PeImage, DllWithoutExportDirectoryHasNoExports)
{
    PeBuilder builder(TwoExports);
    builder.Put32(PeBuilder::ExportDirectoryRva, 0);
    ASSERT_TRUE(ParsePeDll(builder.bytes).has_value());
    EXPECT_TRUE(ReadableNames(*ParsePeDll(builder.bytes)).empty());

    // An optional header too short to hold the export directory entry.
    PeBuilder shortHeader(TwoExports);
    shortHeader.Put32(PeBuilder::DirectoryCount, 0);
    EXPECT_TRUE(ReadableNames(*ParsePeDll(shortHeader.bytes)).empty());
}

struct Damage
{
    const char* name;
    std::function<void(PeBuilder&)> apply;
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

class NotA64BitDll : public testing::TestWithParam<Damage>
{
};

TEST_P(NotA64BitDll, IsRejected)
{
    PeBuilder builder(TwoExports);
    GetParam().apply(builder);
    EXPECT_FALSE(ParsePeDll(builder.bytes).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    PeImage, NotA64BitDll,
    testing::Values(
        Damage{"NoMzSignature", [](PeBuilder& b) { b.Put16(0, 0x4D5A); }},
        Damage{"LfanewPastTheEnd", [](PeBuilder& b) { b.Put32(PeBuilder::Lfanew, 0x3FE); }},
        Damage{"LfanewHuge", [](PeBuilder& b) { b.Put32(PeBuilder::Lfanew, 0xFFFFFFFF); }},
        Damage{"NoPeSignature", [](PeBuilder& b) { b.Put32(PeBuilder::PeHeader, 0x00014550); }},
        Damage{"X86Machine", [](PeBuilder& b) { b.Put16(PeBuilder::Machine, 0x014C); }},
        Damage{"Arm64Machine", [](PeBuilder& b) { b.Put16(PeBuilder::Machine, 0xAA64); }},
        Damage{"NotADll", [](PeBuilder& b) { b.Put16(PeBuilder::Characteristics, 0x0022); }},
        Damage{"Pe32OptionalHeader", [](PeBuilder& b) { b.Put16(PeBuilder::Optional, 0x010B); }},
        Damage{"OptionalHeaderTooSmall", [](PeBuilder& b) { b.Put16(PeBuilder::OptionalSize, 100); }},
        Damage{"OptionalHeaderPastTheEnd", [](PeBuilder& b) { b.Put16(PeBuilder::OptionalSize, 0xFFFF); }},
        Damage{"SectionTablePastTheEnd", [](PeBuilder& b) { b.Put16(PeBuilder::SectionCount, 0xFFFF); }},
        Damage{"SectionDataPastTheEnd", [](PeBuilder& b) { b.Put32(PeBuilder::SectionRawSize, 0x201); }},
        Damage{"SectionDataOffsetHuge", [](PeBuilder& b) { b.Put32(PeBuilder::SectionRawOffset, 0xFFFFFF00); }},
        Damage{"SectionsOutOfOrder",
               [](PeBuilder& b) {
                   b.Put16(PeBuilder::SectionCount, 2);
                   b.Put32(PeBuilder::SectionVirtualAddress + 40, PeBuilder::SectionRva - 0x800);
               }},
        Damage{"Empty", [](PeBuilder& b) { b.bytes.clear(); }},
        Damage{"OnlyMz", [](PeBuilder& b) { b.bytes.resize(2); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The section's data runs to the end of the file, so every shorter copy is truncated.
TEST(PeImage, EveryTruncatedCopyIsRejected)
{
    const auto whole = PeBuilder(TwoExports).bytes;
    for (std::size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(ParsePeDll(Bytes(whole.begin(), whole.begin() + length)).has_value()) << length;
}

struct ExportDamage
{
    const char* name;
    std::function<void(PeBuilder&)> apply;
    Names expected;
};

void PrintTo(const ExportDamage& damage, std::ostream* out)
{
    *out << damage.name;
}

class DamagedExportTable : public testing::TestWithParam<ExportDamage>
{
};

// Windows loads such a DLL; only the names that can be read are exported.
TEST_P(DamagedExportTable, KeepsTheDllAndTheReadableNames)
{
    PeBuilder builder(TwoExports);
    GetParam().apply(builder);
    const auto dll = ParsePeDll(builder.bytes);
    ASSERT_TRUE(dll.has_value());
    EXPECT_EQ(ReadableNames(*dll), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    PeImage, DamagedExportTable,
    testing::Values(
        ExportDamage{"DirectoryOutsideSections", [](PeBuilder& b) { b.Put32(PeBuilder::ExportDirectoryRva, 0x9000); }, {}},
        ExportDamage{"DirectoryAtSectionEnd",
                     [](PeBuilder& b) { b.Put32(PeBuilder::ExportDirectoryRva, PeBuilder::SectionRva + 0x1F0); },
                     {}},
        ExportDamage{"NameTableOutsideSections", [](PeBuilder& b) { b.Put32(PeBuilder::NameTable, 0x7000); }, {}},
        ExportDamage{"NameTableRunsPastSection",
                     [](PeBuilder& b) {
                         b.Put32(PeBuilder::NameTable, PeBuilder::SectionRva + 0x1FE);
                         b.Put32(PeBuilder::NameCount, 1);
                     },
                     {}},
        // The first section in table order that holds an address maps it,
        // though a later one that begins further on reaches over it too.
        ExportDamage{"LaterSectionOverlapsTheFirst",
                     [](PeBuilder& b) {
                         b.Put16(PeBuilder::SectionCount, 2);
                         b.Put32(PeBuilder::SectionVirtualAddress + 40, PeBuilder::NamesRva);
                         b.Put32(PeBuilder::SectionRawSize + 40, 0x100);
                         b.Put32(PeBuilder::SectionRawOffset + 40, PeBuilder::Data);
                     },
                     TwoExports},
        ExportDamage{"NameCountHuge", [](PeBuilder& b) { b.Put32(PeBuilder::NameCount, 0xFFFFFFFF); }, TwoExports},
        ExportDamage{"NameTableNearTopOfAddressSpace",
                     [](PeBuilder& b) {
                         b.Put32(PeBuilder::NameTable, 0xFFFFFFFC);
                         b.Put32(PeBuilder::NameCount, 4);
                     },
                     {}},
        ExportDamage{"SecondNameOutsideSections",
                     [](PeBuilder& b) { b.Put32(PeBuilder::FileOffset(PeBuilder::NameTableRva) + 4, 0x8000); },
                     {"D3D11CreateDevice"}},
        ExportDamage{"NameWithoutNul",
                     [](PeBuilder& b) {
                         const auto last = PeBuilder::Data + PeBuilder::DataSize - 4;
                         std::fill(b.bytes.begin() + last, b.bytes.end(), 'A');
                         b.Put32(PeBuilder::FileOffset(PeBuilder::NameTableRva),
                                 PeBuilder::SectionRva + PeBuilder::DataSize - 4);
                     },
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Lookup
{
    const char* name;
    Names table; // the export name pointer table, in its order
    std::vector<std::pair<std::string, bool>> answers;
};

void PrintTo(const Lookup& lookup, std::ostream* out)
{
    *out << lookup.name;
}

class ExportLookup : public testing::TestWithParam<Lookup>
{
};

// Names are found as GetProcAddress finds them: by a binary search of a table
// that the format keeps in lexical order, comparing bytes as unsigned values.
TEST_P(ExportLookup, FindsNamesAsTheWindowsLoaderDoes)
{
    const auto dll = ParsePeDll(PeBuilder(GetParam().table).bytes);
    ASSERT_TRUE(dll.has_value());
    for (const auto& [name, found] : GetParam().answers)
        EXPECT_EQ(dll->Exports(name), found) << name;
}

INSTANTIATE_TEST_SUITE_P(
    PeImage, ExportLookup,
    testing::Values(
        Lookup{"SortedTable",
               {"CreateDXGIFactory", "D3D11CoreCreateDevice", "D3D11CreateDevice", "D3D11CreateDeviceAndSwapChain",
                "D3D11On12CreateDevice", "DllMain"},
               {{"CreateDXGIFactory", true},
                {"D3D11CreateDevice", true},
                {"D3D11CreateDeviceAndSwapChain", true},
                {"DllMain", true},
                {"D3D11CreateDevic", false},
                {"D3D11CreateDevice1", false},
                {"d3d11createdevice", false},
                {"A", false},
                {"Z", false},
                {"", false}}},
        Lookup{"BytesCompareUnsigned",
               {"A", "Z", "\xC3\xA9t\xC3\xA9", "\xFF"},
               {{"A", true}, {"Z", true}, {"\xC3\xA9t\xC3\xA9", true}, {"\xFF", true}, {"\x7F", false}}},
        Lookup{"OutOfOrderNameIsMissed", {"B", "C", "A"}, {{"C", true}, {"B", true}, {"A", false}}},
        Lookup{"NoNames", {}, {{"D3D11CreateDevice", false}, {"", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Name pointers into one long run of text ending in a single NUL: each name is
// the rest of the run from where it starts. Such a table is read and searched
// without a copy or a search of the run per name.
TEST(PeImage, NamesSharingOneRunOfText)
{
    PeBuilder builder({});
    constexpr std::size_t runLength = 0x80;
    const std::size_t run = PeBuilder::FileOffset(PeBuilder::NamesRva);
    std::fill_n(builder.bytes.begin() + run, runLength, 'A');
    constexpr std::uint32_t count = 16;
    builder.Put32(PeBuilder::NameCount, count);
    for (std::uint32_t i = 0; i < count; ++i) // shortest first: a name sorts before those that extend it
        builder.Put32(PeBuilder::FileOffset(PeBuilder::NameTableRva) + 4 * i, PeBuilder::NamesRva + count - 1 - i);

    const auto dll = ParsePeDll(builder.bytes);
    ASSERT_TRUE(dll.has_value());
    ASSERT_EQ(dll->ExportNameCount(), count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::string name(runLength - (count - 1 - i), 'A');
        EXPECT_EQ(dll->ExportName(i), name);
        EXPECT_TRUE(dll->Exports(name)) << name.size();
    }
    EXPECT_FALSE(dll->Exports(std::string(runLength + 1, 'A')));
    EXPECT_FALSE(dll->Exports(std::string(runLength - count, 'A')));

    // With the NUL gone the run ends at the section's end: no name can be read.
    std::fill(builder.bytes.begin() + run, builder.bytes.end(), 'A');
    const auto unterminated = ParsePeDll(builder.bytes);
    ASSERT_TRUE(unterminated.has_value());
    EXPECT_EQ(unterminated->ExportName(0), std::nullopt);
    EXPECT_FALSE(unterminated->Exports(std::string(runLength, 'A')));
}

} // namespace
