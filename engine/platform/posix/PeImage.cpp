#include "platform/posix/PeImage.h"

#include <algorithm>
#include <cstring>

namespace engine::platform::posix
{
namespace
{
constexpr std::uint16_t DosSignature = 0x5A4D;        // "MZ"
constexpr std::uint32_t PeSignature = 0x00004550;     // "PE\0\0"
constexpr std::uint16_t MachineAmd64 = 0x8664;
constexpr std::uint16_t DllCharacteristic = 0x2000;
constexpr std::uint16_t Pe32PlusMagic = 0x020B;
constexpr std::uint64_t LfanewOffset = 0x3C;
constexpr std::uint64_t CoffHeaderSize = 20;
constexpr std::uint64_t Pe32PlusFixedSize = 112; // optional header up to its data directories
constexpr std::uint64_t SectionHeaderSize = 40;
constexpr std::uint64_t ExportDirectorySize = 40;
constexpr std::uint64_t NamePointerSize = 4;
constexpr std::uint64_t ResourceDirectorySize = 16;
constexpr std::uint64_t ResourceEntrySize = 8;
constexpr std::uint64_t ResourceDataEntrySize = 16;
constexpr std::uint32_t SubdirectoryBit = 0x80000000;
constexpr std::uint32_t VersionResourceType = 16; // RT_VERSION
constexpr std::uint32_t VersionInfoName = 1;      // VS_VERSION_INFO

// Little-endian reads that answer "nothing" instead of reading past the end.
class ByteReader
{
public:
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    bool Holds(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }

    std::optional<std::uint32_t> Read(std::uint64_t offset, int length) const
    {
        if (!Holds(offset, static_cast<std::uint64_t>(length)))
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = length - 1; i >= 0; --i)
            value = (value << 8) | m_bytes[offset + i];
        return value;
    }

    std::optional<std::uint32_t> U16(std::uint64_t offset) const { return Read(offset, 2); }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const { return Read(offset, 4); }

private:
    const std::vector<std::uint8_t>& m_bytes;
};

std::uint32_t LittleEndian32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// How query orders against the NUL-terminated name at offset that must end
// before limit, as strcmp orders them (bytes as unsigned values); nothing when
// the name reaches limit unterminated. Reads at most query's length plus one
// byte of the name.
std::optional<int> CompareWithName(std::string_view query, const std::vector<std::uint8_t>& image,
                                   std::uint64_t offset, std::uint64_t limit)
{
    for (std::size_t i = 0;; ++i)
    {
        if (offset + i >= limit)
            return std::nullopt;
        const unsigned nameByte = image[offset + i];
        const unsigned queryByte = i < query.size() ? static_cast<unsigned char>(query[i]) : 0;
        if (nameByte != queryByte)
            return queryByte < nameByte ? -1 : 1;
        if (nameByte == 0)
            return 0;
    }
}

} // namespace

// The sections ascend by virtual address, so the first one in table order
// that holds rva is the first whose data reaches past rva among those that
// begin at or before it: two binary searches, over the addresses and over how
// far the sections up to each one reach.
std::optional<PeDll::FileSpan> PeDll::MapRva(std::uint64_t rva) const
{
    const auto beginsAfter = [](std::uint64_t value, const Section& section) { return value < section.virtualAddress; };
    const auto begins = std::upper_bound(m_sections.begin(), m_sections.end(), rva, beginsAfter);
    const auto candidatesEnd = m_reach.begin() + (begins - m_sections.begin());
    const auto reaches = std::upper_bound(m_reach.begin(), candidatesEnd, rva);
    if (reaches == candidatesEnd)
        return std::nullopt;
    const Section& section = m_sections[static_cast<std::size_t>(reaches - m_reach.begin())];
    return FileSpan{std::uint64_t{section.rawOffset} + (rva - section.virtualAddress),
                    std::uint64_t{section.rawOffset} + section.rawSize};
}

std::optional<PeDll::FileSpan> PeDll::NameSpan(std::size_t index) const
{
    if (index >= m_nameCount)
        return std::nullopt;
    const auto nameRva = ByteReader(m_image).U32(m_nameTableOffset + NamePointerSize * index);
    return nameRva ? MapRva(*nameRva) : std::nullopt;
}

std::optional<std::string_view> PeDll::ExportName(std::size_t index) const
{
    const auto span = NameSpan(index);
    if (!span)
        return std::nullopt;
    const auto* begin = m_image.data() + span->offset;
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(begin, 0, span->limit - span->offset));
    if (!nul)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(nul - begin));
}

bool PeDll::Exports(std::string_view name) const
{
    std::size_t low = 0;
    std::size_t high = m_nameCount;
    while (low < high)
    {
        const std::size_t middle = low + (high - low) / 2;
        const auto span = NameSpan(middle);
        const auto order = span ? CompareWithName(name, m_image, span->offset, span->limit) : std::nullopt;
        if (!order)
            return false;
        if (*order == 0)
            return true;
        if (*order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return false;
}

// A resource directory has three levels (type, name, language); an entry's
// offset, relative to the start of the resource section, leads to the next
// level when its high bit is set and to a data entry at the last level.
std::optional<std::string_view> PeDll::VersionResource() const
{
    if (m_resourceRva == 0)
        return std::nullopt;
    const ByteReader reader(m_image);
    // The offset field of the entry of a directory at offsetInResources whose
    // id is wanted, or of its first entry when wanted is empty.
    const auto entryOffset = [&](std::uint32_t offsetInResources,
                                 std::optional<std::uint32_t> wanted) -> std::optional<std::uint32_t> {
        const auto directory = MapRva(std::uint64_t{m_resourceRva} + offsetInResources);
        if (!directory || directory->offset + ResourceDirectorySize > directory->limit)
            return std::nullopt;
        const std::uint32_t named = *reader.U16(directory->offset + 12);
        const std::uint32_t entries = named + *reader.U16(directory->offset + 14);
        for (std::uint32_t i = wanted ? named : 0; i < entries; ++i)
        {
            const std::uint64_t entry = directory->offset + ResourceDirectorySize + ResourceEntrySize * i;
            if (entry + ResourceEntrySize > directory->limit)
                return std::nullopt;
            if (!wanted || *reader.U32(entry) == *wanted)
                return *reader.U32(entry + 4);
        }
        return std::nullopt;
    };

    std::uint32_t level = 0;
    for (const auto wanted : {std::optional<std::uint32_t>(VersionResourceType),
                              std::optional<std::uint32_t>(VersionInfoName)})
    {
        const auto offset = entryOffset(level, wanted);
        if (!offset || (*offset & SubdirectoryBit) == 0)
            return std::nullopt;
        level = *offset & ~SubdirectoryBit;
    }
    const auto dataEntry = entryOffset(level, std::nullopt);
    if (!dataEntry || (*dataEntry & SubdirectoryBit) != 0)
        return std::nullopt;
    const auto entry = MapRva(std::uint64_t{m_resourceRva} + *dataEntry);
    if (!entry || entry->offset + ResourceDataEntrySize > entry->limit)
        return std::nullopt;
    const std::uint32_t dataRva = *reader.U32(entry->offset);
    const std::uint32_t dataSize = *reader.U32(entry->offset + 4);
    const auto data = MapRva(dataRva);
    if (!data || dataSize > data->limit - data->offset)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(m_image.data() + data->offset), dataSize);
}

std::optional<PeDll> ParsePeDll(std::vector<std::uint8_t> image)
{
    if (image.size() > MaxPeFileBytes)
        return std::nullopt;
    PeDll dll;
    dll.m_image = std::move(image);
    const ByteReader reader(dll.m_image);
    if (reader.U16(0) != DosSignature)
        return std::nullopt;
    const auto lfanew = reader.U32(LfanewOffset);
    if (!lfanew || reader.U32(*lfanew) != PeSignature)
        return std::nullopt;

    const std::uint64_t coff = std::uint64_t{*lfanew} + 4;
    if (!reader.Holds(coff, CoffHeaderSize))
        return std::nullopt;
    const auto sectionCount = *reader.U16(coff + 2);
    const auto optionalSize = *reader.U16(coff + 16);
    const auto characteristics = *reader.U16(coff + 18);
    if (*reader.U16(coff) != MachineAmd64 || (characteristics & DllCharacteristic) == 0)
        return std::nullopt;

    const std::uint64_t optional = coff + CoffHeaderSize;
    if (optionalSize < Pe32PlusFixedSize || !reader.Holds(optional, optionalSize) ||
        reader.U16(optional) != Pe32PlusMagic)
        return std::nullopt;

    // The section table, when it and every section's file data lie in the file
    // and the sections ascend by virtual address, as the Windows loader wants.
    const std::uint64_t sectionTable = optional + optionalSize;
    if (!reader.Holds(sectionTable, SectionHeaderSize * sectionCount))
        return std::nullopt;
    dll.m_sections.reserve(sectionCount);
    dll.m_reach.reserve(sectionCount);
    std::uint64_t reach = 0;
    for (std::uint32_t i = 0; i < sectionCount; ++i)
    {
        const std::uint8_t* header = dll.m_image.data() + sectionTable + SectionHeaderSize * i;
        const PeDll::Section section{LittleEndian32(header + 12), LittleEndian32(header + 16),
                                     LittleEndian32(header + 20)};
        if (section.rawSize != 0 && !reader.Holds(section.rawOffset, section.rawSize))
            return std::nullopt; // truncated file
        if (i != 0 && section.virtualAddress < dll.m_sections.back().virtualAddress)
            return std::nullopt;
        reach = std::max(reach, std::uint64_t{section.virtualAddress} + section.rawSize);
        dll.m_sections.push_back(section);
        dll.m_reach.push_back(reach);
    }

    // The resource directory is the third data directory.
    if (*reader.U32(optional + 108) >= 3 && optionalSize >= Pe32PlusFixedSize + 24)
        dll.m_resourceRva = *reader.U32(optional + Pe32PlusFixedSize + 16);

    // The export name pointer table, as far as its section's data holds it.
    const bool hasExportDirectory = *reader.U32(optional + 108) >= 1 && optionalSize >= Pe32PlusFixedSize + 8;
    const std::uint32_t exportRva = hasExportDirectory ? *reader.U32(optional + Pe32PlusFixedSize) : 0;
    const auto directory = exportRva ? dll.MapRva(exportRva) : std::nullopt;
    if (!directory || directory->offset + ExportDirectorySize > directory->limit)
        return dll;
    const std::uint32_t count = *reader.U32(directory->offset + 24);
    const std::uint32_t tableRva = *reader.U32(directory->offset + 32);
    const auto table = tableRva ? dll.MapRva(tableRva) : std::nullopt;
    if (!table)
        return dll;
    dll.m_nameTableOffset = table->offset;
    dll.m_nameCount = static_cast<std::size_t>(
        std::min<std::uint64_t>(count, (table->limit - table->offset) / NamePointerSize));
    return dll;
}

} // namespace engine::platform::posix
