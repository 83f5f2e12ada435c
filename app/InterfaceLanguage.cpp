/*
 * Turns a language name from the system or the user into one of the languages the caller can show.
 * MatchLanguage does the matching on names split into parts of settled case, so that "pt-br" and
 * "pt_BR.UTF-8" compare alike. It tries the exact region first, then the bare language, then
 * another region of it. The other two entry points gather names from the environment or from
 * Windows, pass them through it and fall back to the source language.
 */
#include "InterfaceLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "EmbeddedCatalogues.h"
#include "base/LocaleEnvironment.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{
std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool Has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// "zh_Hant_TW" -> {"zh", "HANT", "TW"}: the language in lower case, the rest in upper case.
std::vector<std::string> Parts(const std::string& name)
{
    std::string bare = name.substr(0, name.find_first_of(".@"));
    std::replace(bare.begin(), bare.end(), '-', '_');
    std::vector<std::string> parts;
    std::size_t start = 0;
    // With <= an empty name still gives one empty part, so callers may use front() without a
    // check. For "de", end is 2 and start becomes 3, which ends the loop.
    while (start <= bare.size())
    {
        const std::size_t end = std::min(bare.find('_', start), bare.size());
        const std::string part = bare.substr(start, end - start);
        parts.push_back(parts.empty() ? Lower(part) : Upper(part));
        start = end + 1;
    }
    return parts;
}

bool IsCLocale(const std::string& name)
{
    const std::string language = Parts(name).front();
    return language == "c" || language == "posix";
}

// Chinese: Traditional for its script and for the regions that write it.
std::string ChineseFor(const std::vector<std::string>& parts)
{
    // Part 0 is the language itself. A bare "zh" has no other part and reads Simplified.
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (parts[i] == "HANT" || parts[i] == "TW" || parts[i] == "HK" || parts[i] == "MO")
            return "zh_TW";
    return "zh_CN";
}
} // namespace

std::optional<std::string> MatchLanguage(const std::string& name, const std::vector<std::string>& shown)
{
    if (name.empty())
        return std::nullopt;
    // Tested ahead of the language codes, since "C.UTF-8" splits to "c", which is no language but
    // still has an answer.
    if (IsCLocale(name))
        return std::string(SourceLanguage);
    const std::vector<std::string> parts = Parts(name);
    std::string language = parts.front();
    if (language.empty())
        return std::nullopt;
    if (language == SourceLanguage)
        return language;
    // Chinese is settled here and never reaches the fallback to another region, which could give a
    // Traditional reader the Simplified texts.
    if (language == "zh")
    {
        const std::string chinese = ChineseFor(parts);
        return Has(shown, chinese) ? std::optional<std::string>(chinese) : std::nullopt;
    }
    // Nynorsk readers and the old name of the language read Bokmål.
    if (language == "no" || language == "nn")
        language = "nb";
    // The last part is taken as the region, so a script in between is skipped: "sr_Latn_RS" looks
    // for "sr_RS".
    if (parts.size() > 1 && Has(shown, language + "_" + parts.back()))
        return language + "_" + parts.back();
    if (Has(shown, language))
        return language;
    // A region the program has no catalogue of reads the language's catalogue
    // of another region.
    for (const std::string& candidate : shown)
        if (candidate.rfind(language + "_", 0) == 0)
            return candidate;
    return std::nullopt;
}

std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& variable,
                                    const std::vector<std::string>& shown)
{
    const auto value = [&](const char* name) {
        const char* const text = variable(name);
        return std::string(text ? text : "");
    };
    const std::string locale = engine::MessagesLocaleFromEnvironment(variable);
    // Returns before LANGUAGE is read, so a list left set has no effect in the C locale.
    if (locale.empty() || IsCLocale(locale))
        return SourceLanguage;

    const std::string list = value("LANGUAGE");
    std::size_t start = 0;
    while (start < list.size())
    {
        // With "fr:de" and no French shown, the first pass finds nothing and the second returns
        // "de". An empty entry matches nothing and is passed over.
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (const auto match = MatchLanguage(list.substr(start, end - start), shown))
            return *match;
        start = end + 1;
    }
    // The locale itself counts only once no entry of the list has matched.
    return MatchLanguage(locale, shown).value_or(SourceLanguage);
}

std::string UserInterfaceLanguage(const std::vector<std::string>& shown)
{
#ifdef _WIN32
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) <= 0)
        return SourceLanguage;
    // Locale names are ASCII.
    std::string narrow;
    // A character outside ASCII becomes "?", so that the cast cannot cut it down to some other
    // letter.
    for (const wchar_t* c = name; *c; ++c)
        narrow += static_cast<char>(*c < 0x80 ? *c : '?');
    return MatchLanguage(narrow, shown).value_or(SourceLanguage);
#else
    return LanguageFromEnvironment(&std::getenv, shown);
#endif
}
