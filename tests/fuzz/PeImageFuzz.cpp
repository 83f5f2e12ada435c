// The PE reader, on any bytes: it never reads outside the image (the address
// sanitizer watches every read), finds a version resource only inside the
// image and reads from it a product whose texts are well-formed UTF-8, takes
// only 64-bit x86 DLLs, lists no more
// name entries than the file has room for, hands out only names that stand in
// the image ended by a NUL, and, where the name table is in order, finds every
// name it lists and no other.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "Utf8Check.h"
#include "platform/posix/PeImage.h"
#include "platform/posix/VersionInfo.h"

using namespace engine;

using namespace platform::posix;

namespace
{
// Names are checked up to this many, and searched for up to this length: a
// damaged table may list the same long name many times over, and a search
// through the whole image for each would slow every run down.
constexpr std::size_t NamesChecked = 64;
constexpr std::size_t NamesSearched = 16;
constexpr std::size_t NameLengthSearched = 64;

std::uint32_t Read(const std::vector<std::uint8_t>& image, std::size_t offset, int length)
{
    std::uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | image.at(offset + i);
    return value;
}

// Whether name followed by a NUL stands in image. A long name is only measured
// against the image: searching for it could take the square of its length.
bool StandsInImage(const std::vector<std::uint8_t>& image, std::string_view name)
{
    if (name.size() >= NameLengthSearched)
        return name.size() < image.size();
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
    return bytes.find(std::string(name) + '\0') != std::string_view::npos;
}


// The readable names of the first entries, or nothing when one of them
// cannot be read.
std::optional<std::vector<std::string>> ReadableNames(const PeDll& dll, std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto name = dll.ExportName(i);
        if (!name)
            return std::nullopt;
        names.emplace_back(*name);
    }
    return names;
}

// Whether names are in strictly rising order, bytes compared as unsigned values.
bool StrictlyRising(const std::vector<std::string>& names)
{
    const auto unsignedLess = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    };
    for (std::size_t i = 1; i < names.size(); ++i)
        if (!unsignedLess(names[i - 1], names[i]))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> image(data, data + size);
    const auto dll = ParsePeDll(image);
    if (!dll)
        return 0;

    // A DLL that was taken has the signatures and the machine it was taken for.
    Require(size >= 0x40 && Read(image, 0, 2) == 0x5A4D, "a DLL without the MZ header");
    const std::size_t pe = Read(image, 0x3C, 4);
    Require(pe + 24 <= size && Read(image, pe, 4) == 0x00004550, "a DLL without the PE signature");
    Require(Read(image, pe + 4, 2) == 0x8664, "a DLL for another machine");
    Require((Read(image, pe + 22, 2) & 0x2000) != 0, "a DLL without the DLL flag");

    // Each entry of the name table takes four bytes of the file.
    Require(dll->ExportNameCount() <= size / 4, "more name entries than the file holds");
    const std::size_t searched = std::min(dll->ExportNameCount(), NamesSearched);
    for (std::size_t i = 0; i < searched; ++i)
        if (const auto name = dll->ExportName(i))
            Require(StandsInImage(image, *name), "an export name that does not stand in the image");

    // The version resource lies in the DLL's copy of the image; its product
    // texts are converted whole.
    if (const auto resource = dll->VersionResource())
    {
        Require(resource->empty() || resource->size() <= size, "a version resource larger than the file");
        if (const auto product = ProductOfVersionResource(*resource))
            Require(IsWellFormedUtf8(product->productName) && IsWellFormedUtf8(product->version),
                    "a product text that is not UTF-8");
    }
    // The block reader on its own, on the bytes as they come.
    ProductOfVersionResource(std::string_view(reinterpret_cast<const char*>(data), size));

    // Lookups of any name end, without reading outside the image.
    dll->Exports("D3D11CreateDevice");
    dll->Exports("");
    if (const auto names = ReadableNames(*dll, dll->ExportNameCount() <= NamesChecked ? dll->ExportNameCount() : 0);
        names && StrictlyRising(*names))
    {
        for (const auto& name : *names)
        {
            Require(dll->Exports(name), "a listed name in an ordered table not found");
            const std::string other = name + '\x01';
            const bool listed = std::find(names->begin(), names->end(), other) != names->end();
            Require(dll->Exports(other) == listed, "a name found that the table does not list");
        }
    }
    return 0;
}
