// The reader of Wine's registry files, on any text: it never crashes, answers
// nothing for a text that is not a registry file, compares key and value names
// without regard to letter case, and every text it hands out converts to
// well-formed UTF-8 and on to a path. The edits the installer makes to a
// registry file keep every byte they do not change: a value set reads back as
// set, and taking out a value that was added gives back the text it was
// added to.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "FuzzCheck.h"
#include "Utf8Check.h"
#include "base/PathText.h"
#include "base/Utf16Text.h"
#include "platform/posix/WineRegistry.h"

using namespace engine;

using namespace platform::posix;

namespace
{
struct Query
{
    std::u16string_view key;
    std::u16string_view value;
};

// The values the installer looks up, and one of each kind that the seed files
// hold (string, expandable, multi-string, dword, binary, default value, link).
constexpr char16_t Sims4[] = u"Software\\Maxis\\The Sims 4";
constexpr Query Queries[] = {
    {Sims4, u"Install Dir"},
    {u"Software\\Wow6432Node\\Maxis\\The Sims 4", u"Install Dir"},
    {u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", u"Personal"},
    {u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", u"Personal"},
    {Sims4, u""},
    {Sims4, u"Path"},
    {Sims4, u"Packs"},
    {Sims4, u"Version"},
    {Sims4, u"Data"},
    {Sims4, u"Tab\tLine"},
    {u"Software\\Microsoft\\Windows NT\\CurrentVersion", u"DigitalProductId"},
    {u"Software\\Wow6432Node\\Microsoft\\Clients", u"SymbolicLinkValue"},
};

std::u16string UpperAscii(std::u16string_view text)
{
    std::u16string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char16_t unit) { return unit >= u'a' && unit <= u'z' ? char16_t(unit - 0x20) : unit; });
    return upper;
}

void RequireConvertible(std::u16string_view text)
{
    const std::string utf8 = Utf16ToUtf8(text);
    Require(IsWellFormedUtf8(utf8), "UTF-16 converted to malformed UTF-8");
    PathFromUtf8(utf8); // throws on a sequence it cannot convert
}

// The first queries, the installer's own lookups, are made in capitals too,
// which must not change the answer; every lookup compares names the same way,
// so two of them are enough.
constexpr std::size_t QueriesInCapitals = 2;

void CheckQuery(std::string_view text, const Query& query, bool inCapitalsToo)
{
    const auto value = FindRegistryValue(text, query.key, query.value);
    if (text.substr(0, 23) != "WINE REGISTRY Version 2")
        Require(!value, "a value found in a text without the registry header");

    if (inCapitalsToo)
    {
        const auto upper = FindRegistryValue(text, UpperAscii(query.key), UpperAscii(query.value));
        Require(value.has_value() == upper.has_value(), "a name found in one letter case only");
        if (value && upper)
            Require(value->type == upper->type && value->data == upper->data, "letter case changed a value");
    }

    if (value)
    {
        const std::u16string valueText = RegistryValueText(*value);
        Require(valueText.find(u'\0') == std::u16string::npos, "a value text holding a NUL");
        RequireConvertible(valueText);
    }
}
// The load order the installer sets, and a value name of the seeds' key.
constexpr char16_t OverridesKey[] = u"Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";
constexpr Query Edits[] = {{OverridesKey, u"d3d11"}, {Sims4, u"Install Dir"}};

// Data with a quote, a backslash, a control character and units above 127,
// one of them before a hex digit.
constexpr char16_t EditedData[] = u"native,\"b\\\n\u00e9a\u4e2d";

void CheckEdits(std::string_view text, const Query& edit)
{
    const auto set = WithRegistryString(text, edit.key, edit.value, EditedData);
    const bool isRegistry = text.substr(0, 23) == "WINE REGISTRY Version 2";
    Require(set.has_value() == isRegistry, "an edit of a text that is not a registry file, or none of one");
    if (!set)
        return;
    const auto value = FindRegistryValue(*set, edit.key, edit.value);
    Require(value && value->type == 1 && RegistryValueText(*value) == EditedData, "a value set does not read back");
    Require(HasRegistryKey(*set, edit.key), "the key of a value set is missing");

    // Where the key had no section, the edit adds one at the end and its removal
    // takes exactly that away again.
    if (!HasRegistryKey(text, edit.key))
    {
        Require(set->compare(0, text.size(), text) == 0, "bytes before an added section changed");
        const auto removed = WithoutRegistryValue(*set, edit.key, edit.value, true);
        const std::string original = text.back() == '\n' ? std::string(text) : std::string(text) + "\n";
        Require(removed && *removed == original, "removing an added key does not give the text back");
    }
    const auto removed = WithoutRegistryValue(*set, edit.key, edit.value, false);
    Require(removed && removed->size() < set->size(), "a value set could not be removed");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = 0; i < std::size(Queries); ++i)
        CheckQuery(text, Queries[i], i < QueriesInCapitals);
    for (const Query& edit : Edits)
        CheckEdits(text, edit);

    // The same bytes as raw UTF-16 units, and as wide characters.
    RequireConvertible(Utf16FromLittleEndian(data, size));
    std::wstring wide(size / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), data, wide.size() * sizeof(wchar_t));
    RequireConvertible(WideToUtf16(wide));
    return 0;
}
