// The catalogues built into the program: every translation keeps what the
// program relies on in its original (format directives, accelerators, line
// breaks at either end), every program catalogue holds the same messages, and
// the toolkit's words are built in where the system has no catalogue of them,
// of its catalogues the messages the program can ask for.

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
// The messages of a catalogue as the toolkit reads it (a .mo file), original
// to translation; the header (the empty original) left out. Fails the test on
// a malformed file.
std::map<std::string, std::string> Messages(const EmbeddedCatalogue& catalogue)
{
    const std::string file = CatalogueFile(catalogue);
    const auto word = [&](std::size_t offset) {
        std::uint32_t value = 0;
        if (offset + 4 <= file.size())
            std::memcpy(&value, file.data() + offset, 4); // both catalogues and hosts are little-endian here
        return value;
    };
    std::map<std::string, std::string> messages;
    EXPECT_EQ(word(0), 0x950412deu) << catalogue.domain << " " << catalogue.language
                                    << ": not a little-endian .mo file";
    const std::uint32_t count = word(8);
    const std::uint32_t originals = word(12);
    const std::uint32_t translations = word(16);
    const auto text = [&](std::uint32_t table, std::uint32_t index) {
        const std::uint32_t length = word(table + 8 * index);
        const std::uint32_t offset = word(table + 8 * index + 4);
        EXPECT_LT(std::size_t(offset) + length, file.size()) << catalogue.language;
        if (std::size_t(offset) + length >= file.size())
            return std::string();
        EXPECT_EQ(file[offset + length], '\0') << catalogue.language << ": a text without its end";
        return file.substr(offset, length);
    };
    std::string previous;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::string original = text(originals, i);
        // The toolkit finds an original by a binary search of the table.
        EXPECT_TRUE(i == 0 || previous < original) << catalogue.language << ": \"" << original << "\" out of order";
        previous = original;
        if (!original.empty())
            messages[original] = text(translations, i);
    }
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

// The toolkit's words that the windows show: the wizards' buttons.
const char* const ToolkitWordsShown[] = {"< &Back", "&Next >", "&Finish"};

// Windows has no catalogue of the toolkit's words: the program carries them
// for every language it shows. Where it carries one (Linux, given the
// toolkit's files), the catalogue translates every word the windows show.
TEST(Catalogues, ToolkitWordsShownAreBuiltIn)
{
    int builtIn = 0;
    for (const std::string& language : ShownLanguages())
    {
        if (language == SourceLanguage)
            continue;
        const EmbeddedCatalogue* const toolkit = FindEmbeddedCatalogue(ToolkitTextDomain, language);
#ifdef _WIN32
        ASSERT_NE(toolkit, nullptr) << language;
#endif
        if (!toolkit)
            continue;
        ++builtIn;
        const auto messages = Messages(*toolkit);
        for (const std::string word : ToolkitWordsShown)
        {
            const auto found = messages.find(word);
            ASSERT_NE(found, messages.end()) << language << " lacks \"" << word << "\"";
            EXPECT_NE(found->second, word) << language;
            EXPECT_EQ(Accelerators(found->second), 1) << language << ": \"" << found->second << "\"";
        }
    }
    if (builtIn == 0)
        GTEST_SKIP() << "no toolkit catalogue is built in: Linux reads the system's";
}

// Of the toolkit's catalogues the Windows program, which links the toolkit
// statically, keeps only what it can ask for: a message of code the program
// does not link is left out.
TEST(Catalogues, ToolkitCataloguesKeepWhatTheProgramAsksFor)
{
#ifndef _WIN32
    GTEST_SKIP() << "the toolkit is a shared library here, which holds its own strings: its catalogues are whole";
#endif
    std::set<std::string> all;
    std::vector<std::map<std::string, std::string>> catalogues;
    for (const EmbeddedCatalogue* const catalogue : EmbeddedCatalogues())
        if (std::string(catalogue->domain) == ToolkitTextDomain)
        {
            catalogues.push_back(Messages(*catalogue));
            for (const auto& [original, translation] : catalogues.back())
                all.insert(original);
        }
    if (catalogues.empty())
        GTEST_SKIP() << "no toolkit catalogue is built in";
    // Messages of code the program never links (the rich text editor's, the
    // help viewer's) are not among them.
    for (const char* const unused : {"Bullet style", "Remove current page from bookmarks"})
        EXPECT_EQ(all.count(unused), 0u) << unused;
}
} // namespace
