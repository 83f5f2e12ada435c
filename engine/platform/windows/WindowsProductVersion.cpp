// The product a file names in its version resource, found with the version
// functions in the resource read from the file itself.
#include "base/Utf16Text.h"
#include "platform/Platform.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine::platform
{
namespace
{
// A string of the version data; empty when the data has none under path.
std::optional<std::string> VersionString(const std::vector<std::uint8_t>& data, const std::wstring& path)
{
    void* value = nullptr;
    UINT units = 0;
    if (!VerQueryValueW(data.data(), path.c_str(), &value, &units) || value == nullptr)
        return std::nullopt;
    const auto* text = static_cast<const wchar_t*>(value);
    return Utf16ToUtf8(WideToUtf16(std::wstring_view(text, wcsnlen(text, units))));
}

// "\StringFileInfo\040904b0\": the table of one translation.
std::wstring TablePath(WORD language, WORD codePage)
{
    wchar_t path[40] = {};
    swprintf(path, 40, L"\\StringFileInfo\\%04x%04x\\", language, codePage);
    return path;
}
struct ModuleFreer
{
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using DataModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// The version resource (RT_VERSION, VS_VERSION_INFO) of the file, mapped as
// data. GetFileVersionInfoW is not asked: under Wine it maps a file named
// like one of Wine's own DLLs (d3d11.dll) as that DLL and answers for Wine's
// file, not the one at path.
std::optional<std::vector<std::uint8_t>> VersionResourceOf(const std::filesystem::path& path)
{
    const DataModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module)
        return std::nullopt;
    const HRSRC resource = FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    if (resource == nullptr)
        return std::nullopt;
    const DWORD size = SizeofResource(module.get(), resource);
    const HGLOBAL loaded = LoadResource(module.get(), resource);
    const auto* data = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
    if (data == nullptr || size == 0)
        return std::nullopt;
    return std::vector<std::uint8_t>(data, data + size);
}
} // namespace

std::optional<ProductVersion> FileSystem::ReadProductVersion(const std::filesystem::path& path) const
{
    const auto resource = VersionResourceOf(path);
    if (!resource)
        return std::nullopt;
    const std::vector<std::uint8_t>& data = *resource;

    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    void* table = nullptr;
    UINT bytes = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &table, &bytes) || table == nullptr)
        return std::nullopt;
    const auto* translations = static_cast<const Translation*>(table);
    for (UINT i = 0; i < bytes / sizeof(Translation); ++i)
    {
        const std::wstring strings = TablePath(translations[i].language, translations[i].codePage);
        const auto product = VersionString(data, strings + L"ProductName");
        if (!product)
            continue;
        auto version = VersionString(data, strings + L"ProductVersion");
        if (!version)
            version = VersionString(data, strings + L"FileVersion");
        return ProductVersion{*product, version.value_or(std::string())};
    }
    return std::nullopt;
}

} // namespace engine::platform
