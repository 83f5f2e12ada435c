/*
 * Turns an install record into checksummed text and back, and loads and stores that text as a
 * file. Formatting writes the header, the entries and then the checksum over all of it. Parsing
 * goes the other way round: it verifies the checksum first, then the header, then hands each line
 * to the parser for its tag, and a single refused line rejects the whole text. ReadInstallRecord
 * turns the outcome into a state, which callers must look at before they rely on the record.
 */
#include "InstallRecord.h"

#include "Sha256.h"
#include "platform/FileReplacement.h"
#include "platform/Platform.h"

namespace engine
{
namespace
{
// These words are stored in the file and compared exactly on reading, so changing one makes
// records already written unreadable as Altered.
const std::string_view Header = "KLEM install record 1";
const std::string_view KeptTag = "kept";
const std::string_view WineOverrideTag = "wine-override";
const std::string_view ChecksumTag = "sha256";
const std::string_view KeyCreated = "key-created";
const std::string_view KeyFound = "key-found";
const std::string_view ValueCreated = "value-created";
const std::string_view ValueReplaced = "value-replaced";

// Tabs separate fields and line breaks separate entries, so neither may appear raw inside a field.
// The backslash is doubled as well, or a name holding a backslash followed by t would come back
// with a tab.
std::string Escape(std::string_view field)
{
    std::string escaped;
    for (const char c : field)
        switch (c)
        {
        case '\\': escaped += "\\\\"; break;
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    return escaped;
}

std::optional<std::string> Unescape(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] != '\\')
        {
            text += field[i];
            continue;
        }
        // A backslash must be followed by one of the four known characters; one at the very end,
        // or before another character, makes the field invalid.
        if (++i == field.size())
            return std::nullopt;
        switch (field[i])
        {
        case '\\': text += '\\'; break;
        case 't': text += '\t'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        default: return std::nullopt;
        }
    }
    return text;
}

// The result has at least one field, even for an empty line, so callers may read fields[0]
// unchecked. Empty fields are kept: "a", tab, tab, "b" gives three. The views point into the
// caller's text, which must outlive them.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;)
    {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

// Names are checked after unescaping, because they are later joined to the game's folder and a
// separator hidden in an escape must not get through. The record is changed only once every check
// has passed.
bool ParseKept(const std::vector<std::string_view>& fields, InstallRecord& record)
{
    if (fields.size() != 4)
        return false;
    const auto name = Unescape(fields[1]);
    const auto keptName = Unescape(fields[2]);
    if (!name || !keptName || !IsPlainFileName(*name) || !IsPlainFileName(*keptName) || *name == *keptName ||
        !IsSha256Hex(fields[3]))
        return false;
    for (const auto& kept : record.keptFiles)
        if (kept.name == *name || kept.keptName == *keptName)
            return false; // one file given back per name, one kept file per entry
    record.keptFiles.push_back({*name, *keptName, std::string(fields[3])});
    return true;
}

// Accepts at most one such line per record. Replaced data may be empty: a line ending in
// "value-replaced" and a tab splits into four fields, the last one empty, and previousData becomes
// an empty string, which is distinct from nullopt for a value that was not there.
bool ParseWineOverride(const std::vector<std::string_view>& fields, InstallRecord& record)
{
    if (record.wineOverride || fields.size() < 3)
        return false;
    WineOverrideChange change;
    if (fields[1] == KeyCreated)
        change.createdKey = true;
    else if (fields[1] != KeyFound)
        return false;
    if (fields[2] == ValueCreated && fields.size() == 3)
        change.previousData = std::nullopt;
    else if (fields[2] == ValueReplaced && fields.size() == 4)
    {
        change.previousData = Unescape(fields[3]);
        if (!change.previousData)
            return false;
    }
    else
        return false;
    if (change.createdKey && change.previousData)
        return false; // a value cannot have been there before its key
    record.wineOverride = change;
    return true;
}
} // namespace

bool operator==(const KeptFile& left, const KeptFile& right)
{
    return left.name == right.name && left.keptName == right.keptName && left.sha256 == right.sha256;
}

bool operator==(const WineOverrideChange& left, const WineOverrideChange& right)
{
    return left.previousData == right.previousData && left.createdKey == right.createdKey;
}

// The order of kept files counts: the same entries in another sequence compare unequal.
bool operator==(const InstallRecord& left, const InstallRecord& right)
{
    return left.keptFiles == right.keptFiles && left.wineOverride == right.wineOverride;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be refused as control characters. The colon is refused because Windows uses it for drives
    // and streams.
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Nothing is validated here. A name that IsPlainFileName refuses, or a checksum that is not
// SHA-256 hex, is written but makes the parser reject the record.
std::string FormatInstallRecord(const InstallRecord& record)
{
    std::string text(Header);
    text += '\n';
    for (const auto& kept : record.keptFiles)
    {
        text.append(KeptTag).append("\t").append(Escape(kept.name)).append("\t").append(Escape(kept.keptName));
        text.append("\t").append(kept.sha256).append("\n");
    }
    if (record.wineOverride)
    {
        text.append(WineOverrideTag).append("\t").append(record.wineOverride->createdKey ? KeyCreated : KeyFound);
        if (record.wineOverride->previousData)
            text.append("\t").append(ValueReplaced).append("\t").append(Escape(*record.wineOverride->previousData));
        else
            text.append("\t").append(ValueCreated);
        text += '\n';
    }
    // Computed before its own line is added, so it covers the text up to and including the last
    // entry's line break, the same bytes the parser takes as body.
    const std::string checksum = Sha256Hex(text);
    text.append(ChecksumTag).append("\t").append(checksum).append("\n");
    return text;
}

std::optional<InstallRecord> ParseInstallRecord(std::string_view text)
{
    // The checksum line is the last one and covers every byte before it.
    if (text.size() < 2 || text.back() != '\n')
        return std::nullopt;
    // Starting at size - 2 skips the final line break and finds the one before the checksum line.
    // In an 11-byte text with that break at index 1, the body is the first 2 bytes and the
    // checksum line is the 11 - 1 - 2 = 8 bytes between the breaks.
    const std::size_t checksumLine = text.rfind('\n', text.size() - 2);
    if (checksumLine == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = text.substr(0, checksumLine + 1);
    const auto checksumFields = SplitFields(text.substr(checksumLine + 1, text.size() - checksumLine - 2));
    if (checksumFields.size() != 2 || checksumFields[0] != ChecksumTag || checksumFields[1] != Sha256Hex(body))
        return std::nullopt;

    std::string_view rest = body;
    const std::size_t headerEnd = rest.find('\n');
    if (rest.substr(0, headerEnd) != Header)
        return std::nullopt;
    rest.remove_prefix(headerEnd + 1);

    InstallRecord record;
    // The body ends with a line break, so find succeeds on each pass and the prefix removed never
    // runs past the end. A blank line has an empty tag and is refused.
    while (!rest.empty())
    {
        const std::size_t end = rest.find('\n');
        const auto fields = SplitFields(rest.substr(0, end));
        rest.remove_prefix(end + 1);
        const bool understood = fields[0] == KeptTag          ? ParseKept(fields, record)
                                : fields[0] == WineOverrideTag ? ParseWineOverride(fields, record)
                                                               : false;
        if (!understood)
            return std::nullopt;
    }
    return record;
}

LoadedInstallRecord ReadInstallRecord(const std::filesystem::path& file)
{
    const platform::Platform& system = platform::CurrentPlatform();
    // Asked first so that an absent file, the normal case before anything was kept, is told apart
    // from one that cannot be read. The record stays empty in every state but Whole.
    if (system.KindOf(file) == platform::EntryKind::Missing)
        return {InstallRecordState::Missing, {}};
    const auto text = system.ReadSmallFile(file, InstallRecordMaxBytes);
    if (!text)
        return {InstallRecordState::Unreadable, {}};
    auto record = ParseInstallRecord(*text);
    if (!record)
        return {InstallRecordState::Altered, {}};
    return {InstallRecordState::Whole, std::move(*record)};
}

void WriteInstallRecord(const std::filesystem::path& file, const InstallRecord& record)
{
    ReplaceWithContent(file, FormatInstallRecord(record));
}

} // namespace engine
