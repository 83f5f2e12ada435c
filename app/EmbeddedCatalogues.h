#pragma once

// The message catalogues built into the program (cmake/Catalogues.cmake packs
// them from po/*.po and the toolkit's catalogues with tools/catalogue-pack).
// Toolkit-free: the table is plain data.

#include <cstddef>
#include <string>
#include <vector>

// A list of texts compressed with zlib. Unpacked, each text is followed by a
// zero byte; within a text, bytes 1 and 2 stand for a zero byte (between the
// forms of a plural) and bytes 1 and 1 for byte 1.
struct PackedTexts
{
    const unsigned char* data;
    std::size_t size;
    std::size_t unpackedSize;
};

// A message catalogue. The catalogues of a text domain share two lists: the
// originals, sorted, and the translations of them of each catalogue, one
// catalogue after the other, in the order of the originals (an empty text
// for an original a catalogue does not translate).
struct EmbeddedCatalogue
{
    const char* domain;   // ProgramTextDomain, or ToolkitTextDomain for the toolkit's own words
    const char* language; // its language code: "de", "pt_BR", "zh_TW", ...
    const PackedTexts* originals;
    const PackedTexts* translations;
    std::size_t index; // its place among the domain's catalogues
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

// The catalogue as a compiled catalogue file (.mo, little-endian), as the
// toolkit reads it: its translated originals, sorted, with the header.
// Empty when its data does not unpack.
std::string CatalogueFile(const EmbeddedCatalogue& catalogue);

// The languages the program's windows can be shown in: the source language
// first, then every language of the program's own catalogues, in code order.
std::vector<std::string> ShownLanguages();
