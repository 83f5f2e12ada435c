/*
 * Looks up the message catalogues built into the program and rebuilds one as a compiled catalogue
 * file in memory. A caller finds an entry by domain and language, then passes it to CatalogueFile,
 * which unpacks the two lists the domain shares, picks this catalogue's run of translations and
 * lays out the bytes. Nothing is cached, so each call unpacks both lists again. The list of
 * languages comes from the table alone, without unpacking.
 */
#include "EmbeddedCatalogues.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <zlib.h>

namespace
{
// The texts of a packed list; none when it does not unpack.
std::optional<std::vector<std::string>> Unpacked(const PackedTexts& packed)
{
    std::string bytes(packed.unpackedSize, '\0');
    uLongf size = static_cast<uLongf>(bytes.size());
    // zlib takes size as the room available and sets it to the bytes written. A stream that ends
    // early still returns Z_OK, so the size is compared as well.
    if (uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size, packed.data, static_cast<uLong>(packed.size)) !=
            Z_OK ||
        size != bytes.size())
        return std::nullopt;
    std::vector<std::string> texts;
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\0')
        {
            texts.push_back(std::move(text));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // text. Two zero bytes in a row give an empty text, which is kept: dropping it would
            // shift every later translation onto the wrong original.
            text.clear();
        }
        else if (bytes[i] == '\1')
        {
            // The bytes a 1 2 b 0 unpack to one text, a and b with a zero byte between them. An
            // escape with nothing after it is refused before the read.
            if (++i == bytes.size())
                return std::nullopt;
            text.push_back(bytes[i] == '\2' ? '\0' : bytes[i]);
        }
        else
        {
            text.push_back(bytes[i]);
        }
    }
    if (!text.empty())
        return std::nullopt; // a text without its end
    return texts;
}

void AppendWord(std::string& out, std::uint32_t value)
{
    // Lowest byte first on every machine: 28 is written as 1c 00 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
} // namespace

const EmbeddedCatalogue* FindEmbeddedCatalogue(const std::string& domain, const std::string& language)
{
    for (const EmbeddedCatalogue* const catalogue : EmbeddedCatalogues())
        if (domain == catalogue->domain && language == catalogue->language)
            return catalogue;
    return nullptr;
}

std::string CatalogueFile(const EmbeddedCatalogue& catalogue)
{
    const auto originals = Unpacked(*catalogue.originals);
    const auto all = Unpacked(*catalogue.translations);
    // With 3 originals and 6 translations, indexes 0 and 1 pass and 2 is refused. The empty test
    // must come before the division.
    if (!originals || !all || originals->empty() || all->size() % originals->size() != 0 ||
        all->size() / originals->size() <= catalogue.index)
        return std::string();
    const auto translations = all->begin() + catalogue.index * originals->size();

    // The originals are sorted; an original with no translation is left out.
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < originals->size(); ++i)
        if (!translations[i].empty())
            entries.push_back(i);

    // Header, the table of originals, the table of translations (each entry
    // a length and an offset), no hash table, then the texts, each ended by a
    // zero byte.
    const auto count = static_cast<std::uint32_t>(entries.size());
    // Seven header words of 4 bytes. With 2 entries the tables start at 28 and 44, and the texts
    // at 60.
    const std::uint32_t originalsTable = 28;
    const std::uint32_t translationsTable = originalsTable + 8 * count;
    std::uint32_t offset = translationsTable + 8 * count;
    std::string file, texts;
    AppendWord(file, 0x950412de);
    AppendWord(file, 0); // revision
    AppendWord(file, count);
    AppendWord(file, originalsTable);
    AppendWord(file, translationsTable);
    AppendWord(file, 0);      // hash table size
    AppendWord(file, offset); // hash table offset
    // The originals go first, then the translations, with offset running on through both passes.
    // The recorded length leaves out the closing zero byte, but the offset counts it.
    for (const bool original : {true, false})
        for (const std::size_t i : entries)
        {
            const std::string& text = original ? (*originals)[i] : translations[i];
            AppendWord(file, static_cast<std::uint32_t>(text.size()));
            AppendWord(file, offset);
            texts += text;
            texts.push_back('\0');
            offset += static_cast<std::uint32_t>(text.size() + 1);
        }
    return file + texts;
}

std::vector<std::string> ShownLanguages()
{
    std::vector<std::string> languages;
    for (const EmbeddedCatalogue* const catalogue : EmbeddedCatalogues())
        if (std::string(catalogue->domain) == ProgramTextDomain)
            languages.emplace_back(catalogue->language);
    std::sort(languages.begin(), languages.end());
    // Inserted after the sort, so that the source language stays in front.
    languages.insert(languages.begin(), SourceLanguage);
    return languages;
}
