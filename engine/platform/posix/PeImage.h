#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Just enough of the Portable Executable format to tell whether a file is a
// DLL that a 64-bit x86 Windows process can load, and what it exports.
namespace engine::platform::posix
{

// The largest file taken for a DLL; a bigger one is refused as a bad image
// without being read. Real DLLs stay well below it: Wine's d3d11.dll has a few
// megabytes, the largest browser engines a couple of hundred.
inline constexpr std::uintmax_t MaxPeFileBytes = 256 * 1024 * 1024;

// A 64-bit x86 DLL held in memory. Export names are found the way the Windows
// loader finds them, by a binary search of the export name pointer table, which
// the format keeps in lexical order; no name is copied or searched for ahead of
// a lookup, so however the table is made, a lookup costs a few name
// comparisons and reading the DLL costs no more than holding its bytes.
class PeDll
{
public:
    // Whether GetProcAddress would find the export name: the binary search
    // compares bytes as unsigned values, and a name it meets that cannot be
    // read (it leads outside the sections, or runs past its section's data
    // without a NUL) ends the search unfound.
    bool Exports(std::string_view name) const;

    // The entries of the export name pointer table: the count the export
    // directory gives, cut to the entries that lie in the table's section.
    std::size_t ExportNameCount() const { return m_nameCount; }

    // The name entry index points to, when it can be read; the view lies in
    // this object's copy of the image.
    std::optional<std::string_view> ExportName(std::size_t index) const;

    // The data of the version resource as the Windows resource functions find
    // it: the resource directory's RT_VERSION (16) entry, its name
    // VS_VERSION_INFO (1), its first language. Empty when a step leads outside the sections' data; the
    // view lies in this object's copy of the image.
    std::optional<std::string_view> VersionResource() const;

private:
    struct Section
    {
        std::uint32_t virtualAddress = 0;
        std::uint32_t rawSize = 0;
        std::uint32_t rawOffset = 0;
    };
    // Where an RVA's bytes lie in the file, and where that section's data ends.
    struct FileSpan
    {
        std::uint64_t offset = 0;
        std::uint64_t limit = 0;
    };

    friend std::optional<PeDll> ParsePeDll(std::vector<std::uint8_t> image);

    std::optional<FileSpan> MapRva(std::uint64_t rva) const;
    std::optional<FileSpan> NameSpan(std::size_t index) const;

    std::vector<std::uint8_t> m_image;
    std::vector<Section> m_sections;   // in table order, ascending by virtual address
    std::vector<std::uint64_t> m_reach; // the furthest end of the sections up to each one
    std::uint64_t m_nameTableOffset = 0;
    std::size_t m_nameCount = 0;
    std::uint32_t m_resourceRva = 0; // 0: no resource directory
};

// The DLL in image (a whole file's bytes) when it is a 64-bit x86 DLL: at most
// MaxPeFileBytes, an MZ header whose e_lfanew leads to "PE\0\0", machine
// 0x8664, the DLL flag 0x2000, a PE32+ optional header, and a section table
// and section data that lie inside the file, the sections in ascending order
// of their virtual addresses. Empty otherwise. A damaged export
// table leaves out the names that cannot be read; nothing outside image is
// ever read. Takes time in proportion to the headers, not to the exports.
std::optional<PeDll> ParsePeDll(std::vector<std::uint8_t> image);

} // namespace engine::platform::posix
