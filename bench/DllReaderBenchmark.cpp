// The POSIX DLL reader (what LoadModule does with a file: read it, take it
// apart, then look up D3D11CreateDevice) on the real 64-bit DLLs that Debian's
// Wine packages install, and on crafted DLLs of the same size as Wine's
// d3d11.dll that are built to be as costly as a DLL of that size can be: one
// whose export name pointer table fills half the file and points into one long
// run of text, and one with the most sections a PE file can have, the export
// names lying only in the last. The verdict: each crafted DLL within 3 times
// the time of the real d3d11.dll.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/Platform.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
constexpr int Repetitions = 31;
constexpr double AllowedRatio = 3.0;

// The regular files ending in ".dll" below an "x86_64-windows" folder among
// what the given Debian packages installed.
std::vector<fs::path> WineDlls(const std::string& packages)
{
    std::vector<fs::path> dlls;
    const std::unique_ptr<FILE, int (*)(FILE*)> listing(popen(("dpkg -L " + packages + " 2>/dev/null").c_str(), "r"),
                                                      pclose);
    if (!listing)
        return dlls;
    char line[4096];
    while (std::fgets(line, sizeof line, listing.get()))
    {
        std::string path(line);
        path.erase(path.find_last_not_of("\r\n") + 1);
        const bool dll = path.size() > 4 && path.compare(path.size() - 4, 4, ".dll") == 0;
        std::error_code error;
        if (dll && path.find("/x86_64-windows/") != std::string::npos && fs::is_regular_file(path, error))
            dlls.emplace_back(path);
    }
    std::sort(dlls.begin(), dlls.end());
    return dlls;
}

void Put16(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    Put16(bytes, offset, value & 0xFFFF);
    Put16(bytes, offset + 2, value >> 16);
}

// A 64-bit DLL of size bytes: headers, sectionCount section headers, then the
// data. The sections before the last map a few bytes each, all of them the
// same file bytes; the last maps all the data, which holds the export
// directory, a name pointer table filling half of what is left, and a run of
// 'A' ending in a NUL at the end of the file into which every name points, the
// longest name last (the table is in lexical order, as the format wants).
Bytes CraftedDll(std::size_t size, std::uint32_t sectionCount)
{
    constexpr std::size_t PeHeader = 0x40;
    constexpr std::size_t Optional = PeHeader + 24;
    constexpr std::size_t OptionalSize = 240;
    constexpr std::size_t SectionTable = Optional + OptionalSize;
    constexpr std::uint32_t SmallSectionSize = 0x10;
    const std::size_t data = (SectionTable + 40 * std::size_t{sectionCount} + 0x1FF) & ~std::size_t{0x1FF};
    const std::uint32_t dataRva = 0x1000 + SmallSectionSize * sectionCount;
    const auto rvaOf = [&](std::size_t offset) { return static_cast<std::uint32_t>(dataRva + (offset - data)); };

    Bytes bytes(size, 0);
    Put16(bytes, 0, 0x5A4D);
    Put32(bytes, 0x3C, PeHeader);
    Put32(bytes, PeHeader, 0x00004550);
    Put16(bytes, PeHeader + 4, 0x8664);
    Put16(bytes, PeHeader + 6, sectionCount);
    Put16(bytes, PeHeader + 20, OptionalSize);
    Put16(bytes, PeHeader + 22, 0x2022);
    Put16(bytes, Optional, 0x020B);
    Put32(bytes, Optional + 108, 16);
    Put32(bytes, Optional + 112, dataRva); // the export directory opens the data
    Put32(bytes, Optional + 116, 40);
    for (std::uint32_t i = 0; i < sectionCount; ++i)
    {
        const std::size_t header = SectionTable + 40 * std::size_t{i};
        const bool last = i + 1 == sectionCount;
        const auto rawSize = static_cast<std::uint32_t>(last ? size - data : SmallSectionSize);
        Put32(bytes, header + 8, rawSize);
        Put32(bytes, header + 12, last ? dataRva : 0x1000 + SmallSectionSize * i);
        Put32(bytes, header + 16, rawSize);
        Put32(bytes, header + 20, static_cast<std::uint32_t>(data));
    }

    const std::size_t table = data + 40;
    const std::size_t names = (size - table) / 8;
    const std::size_t run = table + 4 * names;
    Put32(bytes, data + 24, static_cast<std::uint32_t>(names));
    Put32(bytes, data + 32, rvaOf(table));
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(run), bytes.end() - 1, 'A');
    for (std::size_t i = 0; i < names; ++i) // shortest first
        Put32(bytes, table + 4 * i, rvaOf(run + names - 1 - i));
    return bytes;
}

// The median time of loading path and looking up D3D11CreateDevice, and
// whether the DLL loaded and exported it.
struct Reading
{
    double seconds = 0;
    bool loaded = false;
    bool exports = false;
};

Reading TimeReader(const platform::Platform& system, const fs::path& path, int repetitions)
{
    std::vector<double> times;
    Reading reading;
    for (int i = 0; i < repetitions; ++i)
    {
        const auto start = Clock::now();
        const auto load = system.LoadModule(path);
        reading.loaded = load.module != nullptr;
        reading.exports = reading.loaded && load.module->HasExport("D3D11CreateDevice");
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + repetitions / 2, times.end());
    reading.seconds = times[repetitions / 2];
    return reading;
}

double PeakResidentMegabytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void WriteBytes(const fs::path& file, const Bytes& bytes)
{
    WriteFile(file, std::string(bytes.begin(), bytes.end()));
}
} // namespace

int main()
{
    const auto dlls = WineDlls("libwine wine64");
    const auto d3d11 =
        std::find_if(dlls.begin(), dlls.end(), [](const fs::path& dll) { return dll.filename() == "d3d11.dll"; });
    if (d3d11 == dlls.end())
    {
        std::printf("No 64-bit d3d11.dll among the files of Debian's libwine and wine64 packages; install them.\n");
        return 1;
    }
    const auto system = platform::CreateNativePlatform();

    // Every real DLL once (after a first read that brings it into the page cache).
    double realSeconds = 0;
    std::uintmax_t realBytes = 0;
    double slowestPerMegabyte = 0;
    fs::path slowest;
    for (const auto& dll : dlls)
    {
        const Reading reading = TimeReader(*system, dll, 3);
        if (!reading.loaded)
        {
            std::printf("%s did not load\n", dll.c_str());
            return 1;
        }
        const auto size = fs::file_size(dll);
        realSeconds += reading.seconds;
        realBytes += size;
        const double perMegabyte = reading.seconds / (static_cast<double>(size) / 1e6);
        if (perMegabyte > slowestPerMegabyte)
        {
            slowestPerMegabyte = perMegabyte;
            slowest = dll;
        }
    }
    std::printf("%zu real 64-bit Wine DLLs, %.1f MB: %.1f ms in all (%.0f MB/s); slowest per byte %s, %.3f ms/MB\n",
                dlls.size(), static_cast<double>(realBytes) / 1e6, realSeconds * 1e3,
                static_cast<double>(realBytes) / 1e6 / realSeconds, slowest.filename().c_str(),
                slowestPerMegabyte * 1e3);

    const auto size = static_cast<std::size_t>(fs::file_size(*d3d11));
    const Reading real = TimeReader(*system, *d3d11, Repetitions);
    if (!real.exports)
    {
        std::printf("%s was not read as a DLL exporting D3D11CreateDevice\n", d3d11->c_str());
        return 1;
    }
    std::printf("real    %-40s %9zu bytes %8.3f ms\n", d3d11->filename().c_str(), size, real.seconds * 1e3);

    const TempDir temp;
    const struct
    {
        const char* name;
        std::uint32_t sections;
    } crafted[] = {
        {"export names into one run of text", 1},
        {"65,535 sections, names in the last", 0xFFFF},
    };
    double worstRatio = 0;
    for (const auto& shape : crafted)
    {
        const fs::path file = temp / "crafted.dll";
        WriteBytes(file, CraftedDll(size, shape.sections));
        const Reading reading = TimeReader(*system, file, Repetitions);
        if (!reading.loaded || reading.exports)
        {
            std::printf("the crafted DLL (%s) was not read as a DLL without D3D11CreateDevice\n", shape.name);
            return 1;
        }
        const double ratio = reading.seconds / real.seconds;
        worstRatio = std::max(worstRatio, ratio);
        std::printf("crafted %-40s %9zu bytes %8.3f ms  %.2f x real\n", shape.name, size, reading.seconds * 1e3, ratio);
    }
    std::printf("peak resident set of this process: %.1f MB\n", PeakResidentMegabytes());

    const bool pass = worstRatio < AllowedRatio;
    std::printf("%s: the costliest crafted DLL takes %.2f x the time of the real one (aim: under %.0f)\n",
                pass ? "PASS" : "FAIL", worstRatio, AllowedRatio);
    return pass ? 0 : 1;
}
