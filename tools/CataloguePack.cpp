#include "CataloguePack.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>

#include <zlib.h>

namespace catalogue_pack
{
namespace
{
constexpr std::uint32_t Magic = 0x950412de;
constexpr std::size_t HeaderSize = 28;

std::uint32_t Swapped(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xff00) | ((value << 8) & 0xff0000) | (value << 24);
}

// The code points of UTF-8 text; none for malformed text.
std::optional<std::vector<char32_t>> CodePoints(std::string_view text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xe0) == 0xc0 ? 1
                          : (lead & 0xf0) == 0xe0 ? 2
                          : (lead & 0xf8) == 0xf0 ? 3
                                                  : -1;
        if (extra < 0 || i + extra >= text.size())
            return std::nullopt;
        char32_t point = extra == 0 ? lead : lead & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return std::nullopt;
            point = (point << 6) | (next & 0x3f);
        }
        if (point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return std::nullopt;
        points.push_back(point);
        i += 1 + extra;
    }
    return points;
}

// text in little-endian units of width bytes (1: UTF-8 as it is, 2: UTF-16,
// 4: UTF-32); none when text is not UTF-8.
std::optional<std::string> Encoded(std::string_view text, int width)
{
    if (width == 1)
        return std::string(text);
    const auto points = CodePoints(text);
    if (!points)
        return std::nullopt;
    std::string out;
    const auto unit = [&](std::uint32_t value) {
        for (int i = 0; i < width; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    for (const char32_t point : *points)
    {
        if (width == 2 && point > 0xffff)
        {
            unit(0xd800 + ((point - 0x10000) >> 10));
            unit(0xdc00 + ((point - 0x10000) & 0x3ff));
        }
        else
        {
            unit(point);
        }
    }
    return out;
}

bool ZeroUnit(std::string_view image, std::size_t at, int width)
{
    for (int i = 0; i < width; ++i)
        if (image[at + i] != '\0')
            return false;
    return true;
}

// text as a list entry: its bytes, a zero byte within it (between the forms
// of a plural) written as bytes 1 and 2 and byte 1 as 1 and 1, then a zero byte.
void AppendText(std::string& list, const std::string& text)
{
    for (const char c : text)
    {
        if (c == '\0')
            list += "\1\2";
        else if (c == '\1')
            list += "\1\1";
        else
            list.push_back(c);
    }
    list.push_back('\0');
}

// Of a catalogue's header, the lines the toolkit reads: the character set
// and the plural forms.
std::string ToolkitHeader(const std::string& header)
{
    std::string kept;
    std::size_t start = 0;
    while (start < header.size())
    {
        std::size_t end = header.find('\n', start);
        end = end == std::string::npos ? header.size() : end + 1;
        const std::string_view line(header.data() + start, end - start);
        if (line.rfind("Content-Type:", 0) == 0 || line.rfind("Plural-Forms:", 0) == 0)
            kept += line;
        start = end;
    }
    return kept;
}

// bytes as the definition of a constant array named name.
std::string ByteArray(const std::string& name, std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "const unsigned char " + name + "[" + std::to_string(bytes.size()) + "] = {";
    out.reserve(out.size() + bytes.size() * 6 + 8);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += i % 16 == 0 ? "\n    " : " ";
        out += "0x";
        out += digits[byte >> 4];
        out += digits[byte & 15];
        out += ',';
    }
    return out + "\n};\n";
}
} // namespace

std::vector<Message> ReadCatalogue(std::string_view bytes)
{
    if (bytes.size() < HeaderSize)
        throw std::runtime_error("too short for a compiled catalogue");
    std::uint32_t first = 0;
    std::memcpy(&first, bytes.data(), 4);
    const bool swap = first != Magic;
    if (swap && Swapped(first) != Magic)
        throw std::runtime_error("not a compiled catalogue (.mo)");
    const auto word = [&](std::size_t offset) {
        if (offset + 4 > bytes.size())
            throw std::runtime_error("a table runs past the end of the catalogue");
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        return swap ? Swapped(value) : value;
    };
    if (word(4) >> 16 != 0)
        throw std::runtime_error("a catalogue of an unknown major revision");
    const std::uint32_t count = word(8);
    const std::uint32_t originals = word(12);
    const std::uint32_t translations = word(16);
    const auto text = [&](std::uint32_t table, std::uint32_t index) {
        const std::size_t entry = std::size_t(table) + 8 * std::size_t(index);
        const std::uint32_t length = word(entry);
        const std::uint32_t offset = word(entry + 4);
        if (std::size_t(offset) + length >= bytes.size() || bytes[offset + length] != '\0')
            throw std::runtime_error("a string runs past the end of the catalogue");
        return std::string(bytes.substr(offset, length));
    };
    std::vector<Message> messages;
    messages.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        messages.push_back({text(originals, i), text(translations, i)});
    return messages;
}

std::string_view LookupText(std::string_view original)
{
    if (const std::size_t context = original.find('\4'); context != std::string_view::npos)
        original.remove_prefix(context + 1);
    return original.substr(0, original.find('\0'));
}

ProgramStrings::ProgramStrings(std::string_view image, const std::vector<std::string>& texts)
{
    for (const int width : {1, 2, 4})
    {
        // The encoded texts by their length in units, each to the text it encodes.
        std::map<std::size_t, std::map<std::string, std::string, std::less<>>> byLength;
        for (const std::string& text : texts)
            if (const auto encoded = Encoded(text, width); encoded && !encoded->empty())
                byLength[encoded->size() / width].emplace(*encoded, text);
        if (byLength.empty())
            continue;

        // Each zero unit ends the run of units since the one before it: look
        // for every length that fits in the run.
        std::size_t runStart = 0;
        for (std::size_t at = 0; at + width <= image.size(); at += width)
        {
            if (!ZeroUnit(image, at, width))
                continue;
            const std::size_t run = (at - runStart) / width;
            for (auto it = byLength.begin(); it != byLength.end() && it->first <= run; ++it)
            {
                const auto found = it->second.find(image.substr(at - it->first * width, it->first * width));
                if (found != it->second.end())
                    m_found.insert(found->second);
            }
            runStart = at + width;
        }
    }
}

std::vector<std::string> LookupTexts(const std::vector<std::vector<Message>>& catalogues)
{
    std::vector<std::string> texts;
    for (const std::vector<Message>& messages : catalogues)
        for (const Message& message : messages)
            texts.emplace_back(LookupText(message.original));
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

std::vector<Message> UsedMessages(const std::vector<Message>& messages, const ProgramStrings& program)
{
    std::vector<Message> used;
    for (const Message& message : messages)
        if (message.original.empty() || program.Holds(LookupText(message.original)))
            used.push_back(message);
    return used;
}

std::string Compress(std::string_view bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress the catalogue");
    out.resize(size);
    return out;
}

std::string CatalogueSymbol(const std::string& domain, const std::string& language)
{
    std::string symbol = "Catalogue_" + domain + "_" + language;
    for (char& c : symbol)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return symbol;
}

PackedDomain PackDomain(const std::vector<std::vector<Message>>& catalogues)
{
    std::map<std::string, std::vector<const std::string*>> table; // original -> translation in each catalogue
    for (std::size_t i = 0; i < catalogues.size(); ++i)
        for (const Message& message : catalogues[i])
        {
            auto& translations = table[message.original];
            translations.resize(catalogues.size(), nullptr);
            translations[i] = &message.translation;
        }

    std::string originals, translations;
    for (const auto& [original, translated] : table)
        AppendText(originals, original);
    for (std::size_t i = 0; i < catalogues.size(); ++i)
        for (const auto& [original, translated] : table)
        {
            const std::string text = translated[i] ? *translated[i] : std::string();
            AppendText(translations, original.empty() ? ToolkitHeader(text) : text);
        }
    return {Compress(originals), originals.size(), Compress(translations), translations.size()};
}

std::string DomainSource(const PackedDomain& packed, const std::string& domain,
                         const std::vector<std::string>& languages)
{
    std::string source = "// Generated by tools/catalogue-pack: do not edit.\n"
                         "#include \"EmbeddedCatalogues.h\"\n\nnamespace\n{\n";
    source += ByteArray("OriginalsData", packed.originals);
    source += ByteArray("TranslationsData", packed.translations);
    source += "const PackedTexts Originals{OriginalsData, sizeof OriginalsData, " +
              std::to_string(packed.originalsSize) + "};\n";
    source += "const PackedTexts Translations{TranslationsData, sizeof TranslationsData, " +
              std::to_string(packed.translationsSize) + "};\n} // namespace\n\n";
    for (std::size_t i = 0; i < languages.size(); ++i)
        source += "extern const EmbeddedCatalogue " + CatalogueSymbol(domain, languages[i]) + "{\"" + domain +
                  "\", \"" + languages[i] + "\", &Originals, &Translations, " + std::to_string(i) + "};\n";
    return source;
}

} // namespace catalogue_pack
