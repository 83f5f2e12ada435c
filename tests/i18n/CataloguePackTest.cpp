// The build's packing of catalogues (tools/CataloguePack.h) and the
// program's unpacking of them (CatalogueFile): which messages a program can
// ask for, and catalogues that come back from the program as they went in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CataloguePack.h"
#include "EmbeddedCatalogues.h"

namespace
{
using catalogue_pack::Message;

std::string Utf16(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t unit : text)
    {
        bytes.push_back(static_cast<char>(unit & 0xff));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string Utf32(const std::u32string& text)
{
    std::string bytes;
    for (const char32_t unit : text)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((unit >> (8 * i)) & 0xff));
    return bytes;
}

// An image shaped as a program's: code bytes around narrow strings and wide
// ones at their alignment.
std::string Image()
{
    using namespace std::string_literals;
    std::string image = "\x48\x89\xe5\x01"s;         // code, 4 bytes
    image += "&Open\0Close window\0"s;               // narrow strings
    image += "\x90"s;                                // padding to an even offset
    image += Utf16(u"Save as") + "\0\0"s;            // UTF-16, ended by a zero unit
    image += Utf16(u"Gr\u00f6\u00dfe") + "\0\0"s;    // UTF-16 beyond ASCII
    image += Utf16(u"\U0001f600 smile") + "\0\0"s;   // UTF-16 with a surrogate pair
    while (image.size() % 4 != 0)
        image.push_back('\x90');
    image += Utf32(U"Quit") + "\0\0\0\0"s;           // UTF-32, as wchar_t strings are on Linux
    image += "\xc3\x9c" "bersicht\0"s;               // UTF-8 beyond ASCII
    image += "Help"s;                                // no end: not a string
    return image;
}

struct HeldCase
{
    const char* text;
    bool held;
};

TEST(ProgramStrings, FindsTheTextsAProgramHoldsAsStrings)
{
    const std::vector<HeldCase> cases{
        {"&Open", true},
        {"Open", true},          // the tail of a string: a linker may share it
        {"Close window", true},
        {"Close", false},        // the start of a longer string
        {"window", true},
        {"Save as", true},
        {"Save", false},
        {"Gr\u00f6\u00dfe", true},
        {"\U0001f600 smile", true},
        {"Quit", true},
        {"\u00dcbersicht", true},
        {"Help", false},         // no zero after it
        {"Missing", false},
    };
    std::vector<std::string> texts;
    for (const HeldCase& c : cases)
        texts.emplace_back(c.text);
    const catalogue_pack::ProgramStrings strings(Image(), texts);
    for (const HeldCase& c : cases)
        EXPECT_EQ(strings.Holds(c.text), c.held) << c.text;
}

TEST(ProgramStrings, KeepsTheMessagesAProgramCanAskFor)
{
    using namespace std::string_literals;
    const std::vector<Message> catalogue{
        {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n"},
        {"keyboard key\4Tab", "Tabulator"}, // looked up by its text, the context apart
        {"%d file\0%d files"s, "%d Datei\0%d Dateien"s}, // by its singular
        {"&Open", "\u00d6&ffnen"},
        {"Gone", "Weg"},
        {"Close", "Schlie\u00dfen"},
    };
    const std::string image = "\0Tab\0%d file\0%d files\0&Open\0Close window\0"s;
    const catalogue_pack::ProgramStrings strings(image, catalogue_pack::LookupTexts({catalogue}));
    std::vector<std::string> kept;
    for (const Message& message : catalogue_pack::UsedMessages(catalogue, strings))
        kept.push_back(message.original);
    EXPECT_EQ(kept, (std::vector<std::string>{"", "keyboard key\4Tab", "%d file\0%d files"s, "&Open"}));
}

// A packed catalogue as the program's table holds it.
struct Carried
{
    Carried(const catalogue_pack::PackedDomain& domain, std::size_t index)
        : originals{Bytes(domain.originals), domain.originals.size(), domain.originalsSize},
          translations{Bytes(domain.translations), domain.translations.size(), domain.translationsSize},
          catalogue{"domain", "xx", &originals, &translations, index}
    {
    }
    Carried(const Carried&) = delete; // catalogue points to the lists
    Carried& operator=(const Carried&) = delete;

    static const unsigned char* Bytes(const std::string& bytes)
    {
        return reinterpret_cast<const unsigned char*>(bytes.data());
    }

    PackedTexts originals;
    PackedTexts translations;
    EmbeddedCatalogue catalogue;
};

TEST(PackedCatalogues, ComeBackAsTheyWentIn)
{
    using namespace std::string_literals;
    const std::string header =
        "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n";
    // Out of order, with plural forms (zero bytes within), a byte 1, a
    // context, messages only one of the two catalogues translates, and
    // header lines the toolkit does not read.
    const std::vector<Message> first{
        {"", "Project-Id-Version: test\n" + header + "Language: de\n"},
        {"Zebra", "Zebra (de)"},
        {"%d file\0%d files"s, "%d Datei\0%d Dateien"s},
        {"odd \1 byte", "seltsames \1 Byte"},
        {"menu\4Open", "\u00d6ffnen"},
        {"Only here", "Nur hier"},
    };
    const std::vector<Message> second{
        {"", header + "Language: ja\n"},
        {"%d file\0%d files"s, "%d \u30d5\u30a1\u30a4\u30eb"s},
        {"Zebra", "\u30b7\u30de\u30a6\u30de"},
        {"Only there", "\u3042\u305d\u3053\u3060\u3051"},
    };
    const catalogue_pack::PackedDomain packed = catalogue_pack::PackDomain({first, second});
    for (const auto& [catalogue, index] : {std::pair{&first, 0u}, std::pair{&second, 1u}})
    {
        const Carried carried(packed, index);
        const std::string file = CatalogueFile(carried.catalogue);
        ASSERT_FALSE(file.empty()) << index;
        // Of the header, the lines the toolkit reads.
        std::vector<Message> expected = *catalogue;
        expected.front().translation = header;
        std::sort(expected.begin(), expected.end(),
                  [](const Message& a, const Message& b) { return a.original < b.original; });
        const std::vector<Message> read = catalogue_pack::ReadCatalogue(file);
        ASSERT_EQ(read.size(), expected.size()) << index;
        for (std::size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ(read[i].original, expected[i].original) << index;
            EXPECT_EQ(read[i].translation, expected[i].translation) << index;
        }
    }
}

TEST(PackedCatalogues, DataThatDoesNotUnpackGivesNoFile)
{
    const catalogue_pack::PackedDomain packed =
        catalogue_pack::PackDomain({{{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"a", "b"}}});
    ASSERT_FALSE(CatalogueFile(Carried(packed, 0).catalogue).empty());

    Carried corrupted(packed, 0);
    std::string broken = packed.translations;
    broken[broken.size() / 2] = static_cast<char>(broken[broken.size() / 2] ^ 0x55);
    corrupted.translations.data = Carried::Bytes(broken);
    EXPECT_EQ(CatalogueFile(corrupted.catalogue), "") << "corrupted data";

    Carried missized(packed, 0);
    missized.translations.unpackedSize += 1;
    EXPECT_EQ(CatalogueFile(missized.catalogue), "") << "a size that does not match";

    EXPECT_EQ(CatalogueFile(Carried(packed, 1).catalogue), "") << "a catalogue the lists do not hold";
}

// A compiled catalogue of two messages, as msgfmt writes it on either kind of host.
std::string CompiledCatalogue(bool bigEndian)
{
    std::string file;
    const auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<char>((value >> (8 * (bigEndian ? 3 - i : i))) & 0xff));
    };
    // Header: 28 bytes; tables at 28 and 44; texts at 60: "", "a", "h", "b".
    for (const std::uint32_t value : {0x950412deu, 0u, 2u, 28u, 44u, 0u, 60u})
        word(value);
    for (const std::uint32_t value : {0u, 60u, 1u, 61u, 1u, 63u, 1u, 65u})
        word(value);
    file += std::string("\0a\0h\0b\0", 7);
    return file;
}

TEST(CompiledCatalogues, ReadInEitherByteOrder)
{
    for (const bool bigEndian : {false, true})
    {
        const std::vector<Message> read = catalogue_pack::ReadCatalogue(CompiledCatalogue(bigEndian));
        ASSERT_EQ(read.size(), 2u) << bigEndian;
        EXPECT_EQ(read[0].original, "");
        EXPECT_EQ(read[0].translation, "h");
        EXPECT_EQ(read[1].original, "a");
        EXPECT_EQ(read[1].translation, "b");
    }
}

TEST(CompiledCatalogues, MalformedFilesAreRefused)
{
    const std::string good = CompiledCatalogue(false);
    struct Case
    {
        const char* what;
        std::string file;
    };
    std::string badMagic = good;
    badMagic[0] = 'x';
    std::string tablePastEnd = good;
    tablePastEnd[16] = '\x7f'; // translations table far beyond the file
    std::string textPastEnd = good;
    textPastEnd[28 + 8 + 4] = '\x7f'; // the second original's offset
    std::string unended = good;
    unended[61 + 1] = 'x'; // "a" without its zero byte
    const std::vector<Case> cases{{"empty", ""},
                                  {"shorter than its header", good.substr(0, 20)},
                                  {"no .mo file", badMagic},
                                  {"a table past the end", tablePastEnd},
                                  {"a text past the end", textPastEnd},
                                  {"a text without its end", unended}};
    for (const Case& c : cases)
        EXPECT_THROW(catalogue_pack::ReadCatalogue(c.file), std::runtime_error) << c.what;
}
} // namespace
