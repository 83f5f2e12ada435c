/*
 * Turns an InstallRecord into tab-separated text and reads it back. FormatInstallRecord writes a
 * header, a line for each entry and a closing SHA-256 of all that precedes it. ParseInstallRecord
 * checks that sum first, then the header, and hands each split line to ParseLine, which picks a
 * parser by tag and format version. The parsers add to one shared record and consult what it
 * already holds, so duplicates are refused and a step counts only after its journal line. A single
 * bad line makes the whole record unreadable instead of giving a partial one.
 */
#include "game/InstallRecord.h"

#include <algorithm>

#include "base/Sha256.h"
#include "base/TextLines.h"

namespace engine
{

namespace
{
// Versions 1 and 2 are still read, so their headers must stay as they are. Writing uses version 2
// or 3 only.
const std::string_view HeaderVersion1 = "KLEM install record 1";
const std::string_view HeaderVersion2 = "KLEM install record 2";
const std::string_view Header = "KLEM install record 3";
const std::string_view KeptTag = "kept";
const std::string_view KeptLinkTag = "kept-link";
const std::string_view PlacedTag = "placed";
const std::string_view WineOverrideTag = "wine-override";
const std::string_view DocumentTag = "document";
const std::string_view JournalTag = "journal";
const std::string_view StepTag = "step";
const std::string_view HadOld = "had";
const std::string_view HadNothing = "none";
const std::string_view ChecksumTag = "sha256";
const std::string_view KeyCreated = "key-created";
const std::string_view KeyFound = "key-found";
const std::string_view ValueCreated = "value-created";
const std::string_view ValueReplaced = "value-replaced";

// Keeps raw tabs and line breaks out of a field, so that a tab in a line only separates fields and
// "\n" only ends a line. The backslash is doubled so that Unescape can tell a real tab (written
// \t) from a backslash followed by a "t" (written \\t).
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

// The strict inverse of Escape: an unknown escape or a lone backslash at the end gives nullopt. An
// empty field is valid and gives an empty string, so callers that need text must test for that
// themselves.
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
        // Steps on to the character after the backslash; the bounds test has to come before the
        // switch reads it.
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

// Gives at least one field, even for an empty line, which is why ParseLine may read fields[0]
// unchecked. Empty fields are kept: "a", two tabs and "b" give three fields. The results are views
// into line, so its text must outlive them.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;)
    {
        const std::size_t tab = line.find('\t');
        // Without a tab left, the count is npos and the rest of the line becomes the last field.
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

// The tags of version 1 are read in every version; the others only from
// the version that brought them on.
enum class Version
{
    One,
    Two,
    Three,
};

// Either name alone is enough for a clash: after an entry a, b, both a, c and d, b are refused,
// while d, c is accepted.
bool NameTaken(const InstallRecord& record, const std::string& name, const std::string& keptName)
{
    for (const auto& kept : record.keptFiles)
        if (kept.name == name || kept.keptName == keptName)
            return true; // one file given back per name, one kept file per entry
    return false;
}

// kept <name> <kept name> <digest>, and kept-link <name> <kept name> <link's text>.
bool ParseKept(const std::vector<std::string_view>& fields, bool link, InstallRecord& record)
{
    if (fields.size() != 4)
        return false;
    const auto name = Unescape(fields[1]);
    const auto keptName = Unescape(fields[2]);
    // A plain name has no separator, so neither name can lead into another folder. Equal names
    // would have the file kept under the very name it is to be given back to.
    if (!name || !keptName || !IsPlainFileName(*name) || !IsPlainFileName(*keptName) || *name == *keptName ||
        NameTaken(record, *name, *keptName))
        return false;
    if (!link)
    {
        // The digest is compared and stored without unescaping, just as FormatInstallRecord writes
        // it unescaped.
        if (!IsSha256Hex(fields[3]))
            return false;
        record.keptFiles.push_back({*name, *keptName, std::string(fields[3]), std::nullopt});
        return true;
    }
    const auto target = Unescape(fields[3]);
    // A link's text cannot be empty, and a NUL would cut it short wherever it is passed on as a C
    // string.
    if (!target || target->empty() || target->find('\0') != std::string::npos)
        return false;
    record.keptFiles.push_back({*name, *keptName, std::string(), *target});
    return true;
}

// placed <name> <digest>
bool ParsePlaced(const std::vector<std::string_view>& fields, InstallRecord& record)
{
    if (fields.size() != 3)
        return false;
    const auto name = Unescape(fields[1]);
    // Only the exact pair of name and digest counts as a duplicate: one name may be listed several
    // times with different digests.
    if (!name || !IsPlainFileName(*name) || !IsSha256Hex(fields[2]) || record.IsPlaced(*name, fields[2]))
        return false;
    record.placedFiles.push_back({*name, std::string(fields[2])});
    return true;
}

// Version 1: wine-override <key> <value> [<data>], about the value "d3d11";
// version 2 names the value first: wine-override <value name> <key> <value> [<data>].
bool ParseWineOverride(std::vector<std::string_view> fields, Version version, InstallRecord& record)
{
    WineOverrideChange change;
    if (version != Version::One)
    {
        if (fields.size() < 2)
            return false;
        const auto valueName = Unescape(fields[1]);
        if (!valueName || !IsPlainFileName(*valueName))
            return false;
        change.valueName = *valueName;
        // With the value name taken out, the later versions have the same field positions as
        // version 1, so the checks below serve both. For example, wine-override, d3d11, key-found,
        // value-created becomes wine-override, key-found, value-created. This is why fields is
        // taken by value.
        fields.erase(fields.begin() + 1);
    }
    // Guards the reads of fields[1] and fields[2] below, and allows one change per value name,
    // since WineChange returns only the first match.
    if (fields.size() < 3 || record.WineChange(change.valueName))
        return false;
    if (fields[1] == KeyCreated)
        change.createdKey = true;
    else if (fields[1] != KeyFound)
        return false;
    // The number of fields must agree with the tag: value-created with data, or value-replaced
    // without it, is refused.
    if (fields[2] == ValueCreated && fields.size() == 3)
        change.previousData = std::nullopt;
    else if (fields[2] == ValueReplaced && fields.size() == 4)
    {
        // Data that was there but empty becomes an empty string, which stays distinct from
        // nullopt, meaning there was no value before.
        change.previousData = Unescape(fields[3]);
        if (!change.previousData)
            return false;
    }
    else
        return false;
    if (change.createdKey && change.previousData)
        return false; // a value cannot have been there before its key
    record.wineOverrides.push_back(change);
    return true;
}

// document <path below the documents folder>
bool ParseDocument(const std::vector<std::string_view>& fields, InstallRecord& record)
{
    if (fields.size() != 2)
        return false;
    const auto path = Unescape(fields[1]);
    if (!path || !IsPlainRelativePath(*path) ||
        std::find(record.documentFiles.begin(), record.documentFiles.end(), *path) != record.documentFiles.end())
        return false;
    record.documentFiles.push_back(*path);
    return true;
}

// journal <documents folder> [<the record's text when the run began>]
bool ParseJournal(const std::vector<std::string_view>& fields, InstallRecord& record)
{
    if (record.journal || (fields.size() != 2 && fields.size() != 3))
        return false;
    RunJournal journal;
    const auto documents = Unescape(fields[1]);
    if (!documents || documents->empty())
        return false;
    journal.documentsDirectory = *documents;
    if (fields.size() == 3)
    {
        // Only unescaped here, not parsed. PutBackInstallation parses it when it needs it and
        // reports an earlier record that is not whole, while this record can still be read.
        journal.previousRecord = Unescape(fields[2]);
        if (!journal.previousRecord)
            return false;
    }
    record.journal = std::move(journal);
    return true;
}

// step <piece> had|none, after the journal line
bool ParseStep(const std::vector<std::string_view>& fields, InstallRecord& record)
{
    // The test for a journal comes first because the loop and the push_back below dereference it.
    if (!record.journal || fields.size() != 3 || (fields[2] != HadOld && fields[2] != HadNothing))
        return false;
    const auto piece = Unescape(fields[1]);
    if (!piece || !IsPlainRelativePath(*piece))
        return false;
    for (const auto& step : record.journal->steps)
        if (step.piece == *piece)
            return false; // each piece is saved once, before its first change
    // The order of the lines is kept, as PutBackInstallation walks the steps from last to first.
    record.journal->steps.push_back({*piece, fields[2] == HadOld});
    return true;
}

// The two version tests work as gates: a tag below one of them is refused in records older than
// that, so the position of a new tag decides which versions may hold it. An unknown tag, or an
// empty line, fails the record and is not skipped, so that nothing left to undo is silently
// dropped.
bool ParseLine(const std::vector<std::string_view>& fields, Version version, InstallRecord& record)
{
    if (fields[0] == KeptTag)
        return ParseKept(fields, false, record);
    if (fields[0] == WineOverrideTag)
        return ParseWineOverride(fields, version, record);
    if (version == Version::One)
        return false;
    if (fields[0] == KeptLinkTag)
        return ParseKept(fields, true, record);
    if (fields[0] == PlacedTag)
        return ParsePlaced(fields, record);
    if (version == Version::Two)
        return false;
    if (fields[0] == DocumentTag)
        return ParseDocument(fields, record);
    if (fields[0] == JournalTag)
        return ParseJournal(fields, record);
    if (fields[0] == StepTag)
        return ParseStep(fields, record);
    return false;
}
} // namespace

// Returns nullptr when the name has no entry. The pointer leads into keptFiles, so adding or
// removing entries can leave it dangling.
const KeptFile* InstallRecord::KeptAs(std::string_view name) const
{
    for (const auto& kept : keptFiles)
        if (kept.name == name)
            return &kept;
    return nullptr;
}

bool InstallRecord::IsPlaced(std::string_view name, std::string_view sha256) const
{
    for (const auto& placed : placedFiles)
        if (placed.name == name && placed.sha256 == sha256)
            return true;
    return false;
}

// Returns nullptr when there is no such change. ParseWineOverride uses that to refuse duplicates,
// and PutBackInstallation to tell the run's own changes from those the earlier record already had.
// The pointer is valid only until wineOverrides changes.
const WineOverrideChange* InstallRecord::WineChange(std::string_view valueName) const
{
    for (const auto& change : wineOverrides)
        if (change.valueName == valueName)
            return &change;
    return nullptr;
}

bool operator==(const KeptFile& left, const KeptFile& right)
{
    return left.name == right.name && left.keptName == right.keptName && left.sha256 == right.sha256 &&
           left.linkTarget == right.linkTarget;
}

bool operator==(const PlacedFile& left, const PlacedFile& right)
{
    return left.name == right.name && left.sha256 == right.sha256;
}

bool operator==(const WineOverrideChange& left, const WineOverrideChange& right)
{
    return left.previousData == right.previousData && left.createdKey == right.createdKey &&
           left.valueName == right.valueName;
}

bool operator==(const JournalStep& left, const JournalStep& right)
{
    return left.piece == right.piece && left.hadOld == right.hadOld;
}

bool operator==(const RunJournal& left, const RunJournal& right)
{
    return left.documentsDirectory == right.documentsDirectory && left.previousRecord == right.previousRecord &&
           left.steps == right.steps;
}

// The lists are compared in order, so the same entries in another order make unequal records.
bool operator==(const InstallRecord& left, const InstallRecord& right)
{
    return left.keptFiles == right.keptFiles && left.wineOverrides == right.wineOverrides &&
           left.placedFiles == right.placedFiles && left.documentFiles == right.documentFiles &&
           left.journal == right.journal;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 name would be negative
    // there, count as below 0x20 and be refused.
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Checks each part between slashes as a file name. "Mods/a.txt" passes; "/a", "a/" and "a//b" fail
// on an empty part, and "../a" fails on "..", so an accepted path stays below the folder it is
// joined to. Only "/" separates parts: a backslash is refused on every platform.
bool IsPlainRelativePath(std::string_view path)
{
    for (;;)
    {
        const std::size_t slash = path.find('/');
        if (!IsPlainFileName(path.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        path.remove_prefix(slash + 1);
    }
}

std::string FormatInstallRecord(const InstallRecord& record)
{
    // Version 3 is named only when document or journal lines follow, as those are the tags version
    // 2 lacks. Any new kind of line has to be reflected in this choice, or ParseLine will refuse
    // the record under the older header.
    std::string text(record.documentFiles.empty() && !record.journal ? HeaderVersion2 : Header);
    text += '\n';
    for (const auto& kept : record.keptFiles)
    {
        // The tag and the last field must be chosen alike: ParseKept reads that field as a link's
        // text or as a digest depending on the tag.
        text.append(kept.IsLink() ? KeptLinkTag : KeptTag).append("\t").append(Escape(kept.name));
        text.append("\t").append(Escape(kept.keptName)).append("\t");
        text.append(kept.IsLink() ? Escape(*kept.linkTarget) : kept.sha256).append("\n");
    }
    for (const auto& placed : record.placedFiles)
        text.append(PlacedTag).append("\t").append(Escape(placed.name)).append("\t").append(placed.sha256).append("\n");
    for (const auto& change : record.wineOverrides)
    {
        text.append(WineOverrideTag).append("\t").append(Escape(change.valueName));
        text.append("\t").append(change.createdKey ? KeyCreated : KeyFound);
        if (change.previousData)
            text.append("\t").append(ValueReplaced).append("\t").append(Escape(*change.previousData));
        else
            text.append("\t").append(ValueCreated);
        text += '\n';
    }
    for (const auto& document : record.documentFiles)
        text.append(DocumentTag).append("\t").append(Escape(document)).append("\n");
    if (const auto& journal = record.journal)
    {
        text.append(JournalTag).append("\t").append(Escape(journal->documentsDirectory));
        // Escaping turns the line breaks of the earlier record into two characters each, so its
        // whole text fits into one field of this line.
        if (journal->previousRecord)
            text.append("\t").append(Escape(*journal->previousRecord));
        text += '\n';
        for (const auto& step : journal->steps)
            text.append(StepTag).append("\t").append(Escape(step.piece)).append("\t")
                .append(step.hadOld ? HadOld : HadNothing).append("\n");
    }
    // Taken before the checksum line is added, and including the last "\n" of the entries, which
    // is exactly the body ParseInstallRecord hashes.
    const std::string checksum = Sha256Hex(text);
    text.append(ChecksumTag).append("\t").append(checksum).append("\n");
    return text;
}

std::optional<InstallRecord> ParseInstallRecord(std::string_view text)
{
    // The checksum line is the last one and covers every byte before it.
    if (text.size() < 2 || text.back() != '\n')
        return std::nullopt;
    // Starts at the character before the final "\n", and so finds the break that ends the line
    // above the checksum. In an 11-character text whose breaks are at 1 and 10, the search starts
    // at 9 and finds 1: the body is the first 2 characters and the checksum line the 8 from
    // position 2, without its break.
    const std::size_t checksumLine = text.rfind('\n', text.size() - 2);
    if (checksumLine == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = text.substr(0, checksumLine + 1);
    const auto checksumFields = SplitFields(text.substr(checksumLine + 1, text.size() - checksumLine - 2));
    // A text cut short or changed after it was written fails here, before any of its entries is
    // read.
    if (checksumFields.size() != 2 || checksumFields[0] != ChecksumTag || checksumFields[1] != Sha256Hex(body))
        return std::nullopt;

    // The record writes "\n" alone: a '\r' is part of its line, which then reads as a bad one.
    TextLines lines(body, TextLines::Breaks::Lf);
    // Without a first line this is an empty view, which matches none of the headers and is refused
    // below.
    const std::string_view header = lines.Next().value_or(std::string_view());
    if (header != Header && header != HeaderVersion2 && header != HeaderVersion1)
        return std::nullopt;
    const Version version = header == Header           ? Version::Three
                            : header == HeaderVersion2 ? Version::Two
                                                       : Version::One;

    InstallRecord record;
    while (const auto line = lines.Next())
        if (!ParseLine(SplitFields(*line), version, record))
            return std::nullopt;
    return record;
}

} // namespace engine
