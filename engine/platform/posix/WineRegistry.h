#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading values out of Wine's registry files (system.reg, user.reg), the text
// form in which a Wine or Proton prefix keeps its registry.
namespace engine::platform::posix
{

// A value as the registry stores it: its type number (REG_SZ 1, REG_EXPAND_SZ 2,
// REG_BINARY 3, REG_DWORD 4, ...) and its data bytes. String data is UTF-16LE
// with its terminating NUL, as RegQueryValueExW hands it back.
struct RegistryValue
{
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// The value valueName of the key subKey (relative to the file's root, single
// backslashes between its parts) in the text of a registry file. Key and value
// names compare case-insensitively. Empty when the text is not a Wine registry
// file, or the key or value is missing or unreadable.
std::optional<RegistryValue> FindRegistryValue(std::string_view fileText, std::u16string_view subKey,
                                               std::u16string_view valueName);

// Whether text begins as a registry file that Wine wrote.
bool IsRegistryFileText(std::string_view text);

// Whether the text of a registry file has a section for the key subKey
// (compared as FindRegistryValue compares it). False when the text is not a
// Wine registry file.
bool HasRegistryKey(std::string_view fileText, std::u16string_view subKey);

// Edits of a registry file's text that keep every byte they do not change, as
// Wine reads the file back. Each is empty when the text is not a Wine
// registry file.

// The text with the value valueName of subKey set to the string data: the
// value's line is replaced where the key has it (the last one, which is the
// one Wine keeps), else a line is added at the end of the key's section, else
// a section for the key is added at the end of the file. A new section has no
// time: Wine writes one when it saves the file again.
std::optional<std::string> WithRegistryString(std::string_view fileText, std::u16string_view subKey,
                                              std::u16string_view valueName, std::u16string_view data);

// The text without the value valueName of subKey (its last line, with the
// lines that continue it) and, with removeEmptyKey, without the key's section
// when no value is left in it, together with the empty line before it. The
// text as it was when there is no such value.
std::optional<std::string> WithoutRegistryValue(std::string_view fileText, std::u16string_view subKey,
                                                std::u16string_view valueName, bool removeEmptyKey);

// The largest registry file read. A real prefix's system.reg holds a few
// megabytes; a bigger file is not one Wine wrote.
inline constexpr std::uintmax_t MaxRegistryFileBytes = 64 * 1024 * 1024;

// The same, read from the registry file at file; empty when it cannot be read,
// is not a regular file (a pipe, a device) or is larger than MaxRegistryFileBytes.
std::optional<RegistryValue> ReadRegistryValue(const std::filesystem::path& file, std::u16string_view subKey,
                                               std::u16string_view valueName);

// Where a 64-bit prefix's system.reg keeps the 32-bit view of subKey (relative
// to HKEY_LOCAL_MACHINE): the keys below Software are below
// Software\Wow6432Node; every other key is shared by both views.
std::u16string Wow32RegistryKey(std::u16string_view subKey);

// The text of string data (REG_SZ, REG_EXPAND_SZ): its UTF-16 units up to the
// first NUL, or all of them when there is none.
std::u16string RegistryValueText(const RegistryValue& value);

} // namespace engine::platform::posix
