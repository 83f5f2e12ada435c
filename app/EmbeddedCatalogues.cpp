/*
 * Finds a built-in catalogue by its domain and language, and derives from the same table the
 * languages the windows can be shown in.
 */
#include "EmbeddedCatalogues.h"

#include <algorithm>

const EmbeddedCatalogue* FindEmbeddedCatalogue(const std::string& domain, const std::string& language)
{
    for (const EmbeddedCatalogue* const catalogue : EmbeddedCatalogues())
        if (domain == catalogue->domain && language == catalogue->language)
            return catalogue;
    return nullptr;
}

std::vector<std::string> ShownLanguages()
{
    std::vector<std::string> languages;
    for (const EmbeddedCatalogue* const catalogue : EmbeddedCatalogues())
        if (std::string(catalogue->domain) == ProgramTextDomain)
            languages.emplace_back(catalogue->language);
    std::sort(languages.begin(), languages.end());
    // Inserted after the sort, so that it stays first: "de" and "fr" give en, de, fr.
    languages.insert(languages.begin(), SourceLanguage);
    return languages;
}
