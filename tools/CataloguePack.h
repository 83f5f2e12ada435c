#pragma once

// The build's packing of message catalogues into the program: reading
// compiled catalogues (.mo), the subset of a catalogue that a linked program
// can ask for, and the compressed form the program carries, which
// app/EmbeddedCatalogues.cpp unpacks. Plain C++ and zlib: the build runs it
// on the build machine, and the tests on the target.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace catalogue_pack
{
// One entry of a catalogue. original is the key as a .mo file holds it: an
// optional context and "\4", the text, and for plural forms "\0" and the
// plural text; translation likewise holds its forms separated by "\0". The
// header is the entry whose original is empty.
struct Message
{
    std::string original;
    std::string translation;
};

// The entries of a compiled catalogue, in file order. Throws
// std::runtime_error on a malformed file.
std::vector<Message> ReadCatalogue(std::string_view bytes);

// The text a program looks an entry up by: its original without the context
// and without the plural text.
std::string_view LookupText(std::string_view original);

// The strings a program's image holds: each run of bytes ended by a zero
// byte, of 16-bit units ended by a zero unit, or of 32-bit units ended by a
// zero unit, at the alignment of its unit. A text occurs in the image when it
// ends one of them, in UTF-8, UTF-16LE or UTF-32LE; a text that only begins
// a longer string does not (a linker may give a shorter string the tail of a
// longer one, never its start).
class ProgramStrings
{
public:
    // image: the program's bytes; texts: the texts to look for, in UTF-8.
    ProgramStrings(std::string_view image, const std::vector<std::string>& texts);

    bool Holds(std::string_view text) const { return m_found.count(std::string(text)) != 0; }

private:
    std::unordered_set<std::string> m_found;
};

// The lookup texts of every entry of catalogues.
std::vector<std::string> LookupTexts(const std::vector<std::vector<Message>>& catalogues);

// messages without the entries whose lookup text the program does not hold;
// the header is kept.
std::vector<Message> UsedMessages(const std::vector<Message>& messages, const ProgramStrings& program);

// The catalogues of one text domain as the program carries them: the sorted
// originals of them all, and the translations of each catalogue in the same
// order, an empty one where it has none, one catalogue after the other. Of
// each header only the lines the toolkit reads are kept (Content-Type,
// Plural-Forms). Each list is compressed with zlib; unpacked, it is its texts,
// each followed by a zero byte, in which a zero byte (between the forms of a
// plural) is written as bytes 1 and 2, and byte 1 as 1 and 1.
struct PackedDomain
{
    std::string originals;
    std::size_t originalsSize = 0; // unpacked
    std::string translations;
    std::size_t translationsSize = 0;
};
PackedDomain PackDomain(const std::vector<std::vector<Message>>& catalogues);

// bytes compressed with zlib (the zlib format, at the best compression).
std::string Compress(std::string_view bytes);

// The symbol of the catalogue of domain in language: Catalogue_<domain>_<language>,
// each character that cannot be part of an identifier an underscore (as
// CMake's string(MAKE_C_IDENTIFIER) makes it).
std::string CatalogueSymbol(const std::string& domain, const std::string& language);

// A C++ source that defines the packed catalogues of domain, one
// EmbeddedCatalogue (app/EmbeddedCatalogues.h) for each language, in the
// order of the catalogues packed.
std::string DomainSource(const PackedDomain& packed, const std::string& domain,
                         const std::vector<std::string>& languages);
} // namespace catalogue_pack
