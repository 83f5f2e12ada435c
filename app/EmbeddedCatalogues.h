#pragma once

// The message catalogues built into the program (cmake/Catalogues.cmake makes
// them from po/*.po). Toolkit-free: the table is plain data.

#include <cstddef>
#include <string>
#include <vector>

// A compiled message catalogue (the bytes of a .mo file).
struct EmbeddedCatalogue
{
    const char* domain;   // ProgramTextDomain, or ToolkitTextDomain for the toolkit's own words
    const char* language; // its language code: "de", "pt_BR", "zh_TW", ...
    const unsigned char* data;
    std::size_t size;
};

// The program's own texts.
inline constexpr const char* ProgramTextDomain = KLEM_TEXT_DOMAIN;
// The toolkit's own words, built in where the system has no catalogue of them.
inline constexpr const char* ToolkitTextDomain = "wxstd";
// The language the texts are written in, which needs no catalogue.
inline constexpr const char* SourceLanguage = "en";

// Every built-in catalogue.
const std::vector<const EmbeddedCatalogue*>& EmbeddedCatalogues();

// The catalogue of domain in language; null when none is built in.
const EmbeddedCatalogue* FindEmbeddedCatalogue(const std::string& domain, const std::string& language);

// The languages the program's windows can be shown in: the source language
// first, then every language of the program's own catalogues, in code order.
std::vector<std::string> ShownLanguages();
