// Writes DLL images made with the PE reader's test builder into the folder
// named on the command line, as seeds for the PE fuzz target: a plain DLL with
// two exports, and one whose name table points into one long run of text, so
// that every name is most of the run (a reader that copies or scans each name
// whole spends memory and time in the square of the file's size).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "PeBuilder.h"

namespace
{
bool Write(const std::filesystem::path& file, const PeBuilder& image)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
    return static_cast<bool>(out);
}

PeBuilder NamesInOneLongRun()
{
    constexpr std::uint32_t names = 32 * 1024;
    constexpr std::uint32_t runLength = 120 * 1024;
    constexpr std::uint32_t runRva = PeBuilder::NameTableRva + 4 * names;
    constexpr std::uint32_t sectionSize = runRva - PeBuilder::SectionRva + runLength + 1;
    PeBuilder image({});
    image.bytes.resize(PeBuilder::Data + sectionSize, 0);
    image.Put32(PeBuilder::Section + 8, sectionSize);
    image.Put32(PeBuilder::SectionRawSize, sectionSize);
    image.Put32(PeBuilder::ExportDirectoryRva + 4, sectionSize);
    image.Put32(PeBuilder::NameCount, names);
    for (std::uint32_t i = 0; i < names; ++i)
        image.Put32(PeBuilder::FileOffset(PeBuilder::NameTableRva) + 4 * i, runRva + (names - 1 - i));
    for (std::uint32_t i = 0; i < runLength; ++i)
        image.bytes[PeBuilder::FileOffset(runRva) + i] = 'A';
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool written = Write(folder / "pe-builder-two-exports.dll",
                               PeBuilder({"D3D11CreateDevice", "D3D11CreateDeviceAndSwapChain"})) &&
                         Write(folder / "export-names-in-one-long-run.dll", NamesInOneLongRun());
    return written ? 0 : 1;
}
