#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Just enough of the Portable Executable format to tell whether a file is a
// DLL that a 64-bit x86 Windows process can load, and what it exports.
namespace platform::posix
{

struct PeDll
{
    std::vector<std::string> exportNames; // as listed in the export name table
};

// The DLL in image (a whole file's bytes) when it is a 64-bit x86 DLL: an MZ
// header whose e_lfanew leads to "PE\0\0", machine 0x8664, the DLL flag 0x2000,
// a PE32+ optional header, and a section table and section data that lie inside
// the file. Empty otherwise. A damaged export table leaves out the names that
// cannot be read; nothing outside image is ever read.
std::optional<PeDll> ParsePeDll(const std::vector<std::uint8_t>& image);

} // namespace platform::posix
