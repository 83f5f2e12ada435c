#include "platform/posix/PeImage.h"

#include <algorithm>

namespace platform::posix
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

    // The NUL-terminated text at offset, which must end before limit.
    std::optional<std::string> Text(std::uint64_t offset, std::uint64_t limit) const
    {
        limit = std::min<std::uint64_t>(limit, m_bytes.size());
        if (offset >= limit)
            return std::nullopt;
        const auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        const auto end = m_bytes.begin() + static_cast<std::ptrdiff_t>(limit);
        const auto nul = std::find(begin, end, 0);
        if (nul == end)
            return std::nullopt;
        return std::string(begin, nul);
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
};

struct Section
{
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// Where an RVA's bytes lie in the file, and where that section's file data ends.
struct FileSpan
{
    std::uint64_t offset = 0;
    std::uint64_t limit = 0;
};

std::optional<FileSpan> MapRva(const std::vector<Section>& sections, std::uint32_t rva)
{
    for (const auto& section : sections)
        if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize)
            return FileSpan{std::uint64_t{section.rawOffset} + (rva - section.virtualAddress),
                            std::uint64_t{section.rawOffset} + section.rawSize};
    return std::nullopt;
}

// The section table at offset, when it and every section's file data lie in the file.
std::optional<std::vector<Section>> ReadSections(const ByteReader& reader, std::uint64_t offset, std::uint32_t count)
{
    if (!reader.Holds(offset, SectionHeaderSize * count))
        return std::nullopt;
    std::vector<Section> sections;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto header = offset + SectionHeaderSize * i;
        const Section section{*reader.U32(header + 12), *reader.U32(header + 16), *reader.U32(header + 20)};
        if (section.rawSize != 0 && !reader.Holds(section.rawOffset, section.rawSize))
            return std::nullopt; // truncated file
        sections.push_back(section);
    }
    return sections;
}

// The names in the export name table; reading stops at the first entry that
// leads outside the file's sections.
std::vector<std::string> ReadExportNames(const ByteReader& reader, const std::vector<Section>& sections,
                                         std::uint32_t directoryRva)
{
    std::vector<std::string> names;
    const auto directory = directoryRva ? MapRva(sections, directoryRva) : std::nullopt;
    if (!directory || directory->offset + 40 > directory->limit)
        return names;
    const auto count = reader.U32(directory->offset + 24);
    const auto table = reader.U32(directory->offset + 32);
    for (std::uint32_t i = 0; count && table && i < *count; ++i)
    {
        const std::uint64_t entryRva = *table + std::uint64_t{4} * i;
        const auto entry = entryRva <= UINT32_MAX ? MapRva(sections, static_cast<std::uint32_t>(entryRva)) : std::nullopt;
        const auto nameRva = entry && entry->offset + 4 <= entry->limit ? reader.U32(entry->offset) : std::nullopt;
        const auto nameSpan = nameRva ? MapRva(sections, *nameRva) : std::nullopt;
        auto name = nameSpan ? reader.Text(nameSpan->offset, nameSpan->limit) : std::nullopt;
        if (!name)
            break;
        names.push_back(std::move(*name));
    }
    return names;
}

} // namespace

std::optional<PeDll> ParsePeDll(const std::vector<std::uint8_t>& image)
{
    const ByteReader reader(image);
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

    const auto sections = ReadSections(reader, optional + optionalSize, sectionCount);
    if (!sections)
        return std::nullopt;

    const bool hasExportDirectory = *reader.U32(optional + 108) >= 1 && optionalSize >= Pe32PlusFixedSize + 8;
    const std::uint32_t exportRva = hasExportDirectory ? *reader.U32(optional + Pe32PlusFixedSize) : 0;
    return PeDll{ReadExportNames(reader, *sections, exportRva)};
}

} // namespace platform::posix
