// The product a file names in its version resource, from the version functions.
#include "Utf16Text.h"
#include "platform/Platform.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace platform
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
} // namespace

std::optional<ProductVersion> Platform::ReadProductVersion(const std::filesystem::path& path) const
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<std::uint8_t> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return std::nullopt;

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

} // namespace platform
