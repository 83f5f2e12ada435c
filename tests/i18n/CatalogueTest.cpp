// The catalogues built into the program: every translation keeps what the
// program relies on in its original (format directives, accelerators, line
// breaks at either end), every program catalogue holds the same messages, and
// the toolkit's words are built in where the system has no catalogue of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "EmbeddedCatalogues.h"

namespace
{
// The messages of a compiled catalogue (.mo), original to translation; the
// header (the empty original) left out. Fails the test on a malformed file.
std::map<std::string, std::string> Messages(const EmbeddedCatalogue& catalogue)
{
    const auto word = [&](std::size_t offset) {
        std::uint32_t value = 0;
        if (offset + 4 <= catalogue.size)
            std::memcpy(&value, catalogue.data + offset, 4); // both catalogues and hosts are little-endian here
        return value;
    };
    std::map<std::string, std::string> messages;
    EXPECT_EQ(word(0), 0x950412deu) << catalogue.language << ": not a little-endian .mo file";
    const std::uint32_t count = word(8);
    const std::uint32_t originals = word(12);
    const std::uint32_t translations = word(16);
    const auto text = [&](std::uint32_t table, std::uint32_t index) {
        const std::uint32_t length = word(table + 8 * index);
        const std::uint32_t offset = word(table + 8 * index + 4);
        EXPECT_LE(std::size_t(offset) + length, catalogue.size) << catalogue.language;
        if (std::size_t(offset) + length > catalogue.size)
            return std::string();
        return std::string(reinterpret_cast<const char*>(catalogue.data) + offset, length);
    };
    for (std::uint32_t i = 0; i < count; ++i)
        if (const std::string original = text(originals, i); !original.empty())
            messages[original] = text(translations, i);
    return messages;
}

std::vector<const EmbeddedCatalogue*> ProgramCatalogues()
{
    std::vector<const EmbeddedCatalogue*> catalogues;
    for (const EmbeddedCatalogue* const catalogue : EmbeddedCatalogues())
        if (std::string(catalogue->domain) == ProgramTextDomain)
            catalogues.push_back(catalogue);
    return catalogues;
}

// The format directives of text, in order ("%d", "%s", "%%", ...).
std::vector<std::string> Directives(const std::string& text)
{
    static const std::regex directive("%[-+#0]*[0-9]*(\\.[0-9]+)?(hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcsp%]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), directive); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The accelerator marks of a label: each "&" not doubled.
int Accelerators(const std::string& text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '&')
            ++i;
        else
            ++count;
    }
    return count;
}

bool StartsWithNewline(const std::string& text)
{
    return !text.empty() && text.front() == '\n';
}

int TrailingNewlines(const std::string& text)
{
    int count = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '\n'; ++it)
        ++count;
    return count;
}

TEST(Catalogues, EveryLanguageIsBuiltIn)
{
    // English and at least the languages the tests show.
    const std::vector<std::string> languages = ShownLanguages();
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front(), SourceLanguage);
    for (const char* const language : {"de", "ja", "pt_BR"})
        EXPECT_TRUE(std::find(languages.begin(), languages.end(), language) != languages.end()) << language;
}

TEST(Catalogues, TranslationsKeepWhatTheProgramReliesOn)
{
    for (const EmbeddedCatalogue* const catalogue : ProgramCatalogues())
        for (const auto& [original, translation] : Messages(*catalogue))
        {
            const std::string where = std::string(catalogue->language) + ": \"" + original + "\"";
            EXPECT_FALSE(translation.empty()) << where << " is not translated";
            EXPECT_EQ(Directives(translation), Directives(original)) << where << " -> \"" << translation << "\"";
            EXPECT_EQ(Accelerators(translation), Accelerators(original)) << where << " -> \"" << translation << "\"";
            EXPECT_EQ(StartsWithNewline(translation), StartsWithNewline(original)) << where;
            EXPECT_EQ(TrailingNewlines(translation), TrailingNewlines(original)) << where;
        }
}

TEST(Catalogues, EveryProgramCatalogueHoldsTheSameMessages)
{
    const std::vector<const EmbeddedCatalogue*> catalogues = ProgramCatalogues();
    ASSERT_FALSE(catalogues.empty());
    std::set<std::string> first;
    for (const auto& [original, translation] : Messages(*catalogues.front()))
        first.insert(original);
    for (const EmbeddedCatalogue* const catalogue : catalogues)
    {
        std::set<std::string> these;
        for (const auto& [original, translation] : Messages(*catalogue))
            these.insert(original);
        EXPECT_EQ(these, first) << catalogue->language << " against " << catalogues.front()->language;
    }
}

// Windows has no catalogue of the toolkit's words: the program carries them
// for every language it shows.
TEST(Catalogues, ToolkitWordsAreBuiltInOnWindows)
{
#ifdef _WIN32
    for (const std::string& language : ShownLanguages())
    {
        if (language == SourceLanguage)
            continue;
        const EmbeddedCatalogue* const toolkit = FindEmbeddedCatalogue(ToolkitTextDomain, language);
        ASSERT_NE(toolkit, nullptr) << language;
        const auto messages = Messages(*toolkit);
        const auto next = messages.find("&Next >");
        ASSERT_NE(next, messages.end()) << language;
        EXPECT_NE(next->second, "&Next >") << language;
    }
#else
    GTEST_SKIP() << "Linux reads the system's catalogue of the toolkit's words";
#endif
}
} // namespace
