/*
 * Fills a zeroed buffer of 0x400 bytes with the headers and export names of a PE file. The
 * constructor writes every field through Put16 and Put32, and tests can use the same calls with
 * the named offsets to overwrite a field afterwards. Constants ending in Rva are addresses in the
 * loaded image and need FileOffset before they index the buffer, except ExportDirectoryRva, which
 * is the file offset of a field.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// A minimal 64-bit x86 DLL image with one section (.edata) that holds an export
// directory and its name table, laid out at fixed offsets so that tests can
// damage any field of it.
struct PeBuilder
{
    static constexpr std::size_t Lfanew = 0x3C;
    static constexpr std::size_t PeHeader = 0x40;
    static constexpr std::size_t Machine = PeHeader + 4;
    static constexpr std::size_t SectionCount = PeHeader + 6;
    static constexpr std::size_t OptionalSize = PeHeader + 20;
    static constexpr std::size_t Characteristics = PeHeader + 22;
    static constexpr std::size_t Optional = PeHeader + 24;
    static constexpr std::size_t OptionalHeaderSize = 240;
    static constexpr std::size_t DirectoryCount = Optional + 108;
    static constexpr std::size_t ExportDirectoryRva = Optional + 112;
    // Comes to 0x148; the 40-byte section header ends at 0x170, clear of the data at 0x200.
    static constexpr std::size_t Section = Optional + OptionalHeaderSize;
    static constexpr std::size_t SectionVirtualAddress = Section + 12;
    static constexpr std::size_t SectionRawSize = Section + 16;
    static constexpr std::size_t SectionRawOffset = Section + 20;
    static constexpr std::uint32_t SectionRva = 0x1000;
    static constexpr std::size_t Data = 0x200; // file offset of the section's data
    static constexpr std::size_t DataSize = 0x200;
    static constexpr std::size_t NameCount = Data + 24;  // in the export directory
    static constexpr std::size_t NameTable = Data + 32;  // RVA of the name pointer table
    // The export directory is 0x28 bytes long, so the table starts right behind it.
    static constexpr std::uint32_t NameTableRva = SectionRva + 0x28;
    // Leaves 0xD8 bytes for the table, or 54 names of four bytes each, and 0x100 bytes for the
    // names with their terminators. Callers must stay within both.
    static constexpr std::uint32_t NamesRva = SectionRva + 0x100;

    explicit PeBuilder(const std::vector<std::string>& exportNames) : bytes(Data + DataSize, 0)
    {
        Put16(0, 0x5A4D);
        Put32(Lfanew, PeHeader);
        Put32(PeHeader, 0x00004550);
        Put16(Machine, 0x8664);
        Put16(SectionCount, 1);
        Put16(OptionalSize, OptionalHeaderSize);
        Put16(Characteristics, 0x2022); // executable image, large addresses, DLL
        Put16(Optional, 0x020B);
        Put32(DirectoryCount, 16);
        Put32(ExportDirectoryRva, SectionRva);
        Put32(ExportDirectoryRva + 4, 0x200);
        const std::string sectionName = ".edata";
        std::copy(sectionName.begin(), sectionName.end(), bytes.begin() + Section);
        Put32(Section + 8, DataSize);
        Put32(SectionVirtualAddress, SectionRva);
        Put32(SectionRawSize, DataSize);
        Put32(SectionRawOffset, Data);

        Put32(NameCount, static_cast<std::uint32_t>(exportNames.size()));
        Put32(NameTable, NameTableRva);
        std::uint32_t nameRva = NamesRva;
        for (std::size_t i = 0; i < exportNames.size(); ++i)
        {
            // Each entry holds an RVA, not a file offset. For the names AB and C the entries are
            // 0x1100 and 0x1103, and the text lands at 0x300 and 0x303; the terminators are zeros
            // already in the buffer.
            Put32(FileOffset(NameTableRva) + 4 * i, nameRva);
            std::copy(exportNames[i].begin(), exportNames[i].end(), bytes.begin() + FileOffset(nameRva));
            nameRva += static_cast<std::uint32_t>(exportNames[i].size()) + 1;
        }
    }

    // Maps 0x1028 to 0x228, for example. The RVA must not lie below SectionRva, as the unsigned
    // subtraction would wrap.
    static std::size_t FileOffset(std::uint32_t rva) { return Data + (rva - SectionRva); }

    void Put16(std::size_t offset, std::uint32_t value)
    {
        // Low byte first, as PE files store numbers; at() throws when an offset lies outside the
        // buffer.
        bytes.at(offset) = static_cast<std::uint8_t>(value);
        bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
    }
    void Put32(std::size_t offset, std::uint32_t value)
    {
        Put16(offset, value & 0xFFFF);
        Put16(offset + 2, value >> 16);
    }

    std::vector<std::uint8_t> bytes;
};
