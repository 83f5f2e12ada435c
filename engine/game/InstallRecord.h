#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// What an installation displaced and must give back on uninstallation: the
// player's files it kept under another name, what it put in their place, and
// the Wine settings it changed. It is kept as a small text file beside what it
// describes (InstallRecordFile reads and writes it); the uninstallation trusts
// it only when it reads as whole: its checksum shows damage, not a deliberate
// edit.

struct KeptFile
{
    std::string name;     // the name the file had and gets back, e.g. "d3d11.dll"
    std::string keptName; // the name it is kept under, e.g. "d3d11.dll.backup" or a numbered one
    std::string sha256;   // lowercase hex SHA-256 of the kept bytes; empty for a link
    // A symbolic link kept as itself: the path written in it (UTF-8). Empty
    // for a file.
    std::optional<std::string> linkTarget;

    bool IsLink() const { return linkTarget.has_value(); }
};

// A file the installation put where it kept the player's: what is there later
// with these bytes is the mod's own, whatever its version resource says. A
// name may have two: the bytes there before an update, and the update's, so
// that a run stopped between its record and its copy still knows either.
struct PlacedFile
{
    std::string name;   // e.g. "d3d11.dll"
    std::string sha256; // lowercase hex SHA-256 of the bytes placed
};

// One of Wine's DLL load orders for the game's executable that the install set.
struct WineOverrideChange
{
    std::optional<std::string> previousData; // the value's data before the install; nullopt: the install created the value
    bool createdKey = false;                 // the install created the DllOverrides key itself
    std::string valueName = "d3d11";         // the value in the key: "d3d11", or "*d3d11", which Wine reads first
};

// One step of an installation under way, recorded before the step changes
// anything: the piece it is about to replace (a name the installation knows,
// such as "d3d11.dll" or "Mods/KLEM Mod") and whether something was there,
// which the step keeps in its undo folder until the run completes.
struct JournalStep
{
    std::string piece;
    bool hadOld = false;
};

// The journal of an installation under way: what a failed or stopped run
// must put back. It is closed when the run completes.
struct RunJournal
{
    std::string documentsDirectory;            // UTF-8, the run's documents folder
    std::optional<std::string> previousRecord; // the record's text when the run began; nullopt: there was none
    std::vector<JournalStep> steps;            // in the order they were taken
};

struct InstallRecord
{
    std::vector<KeptFile> keptFiles;
    std::vector<WineOverrideChange> wineOverrides; // one per value name, in the order they were set
    std::vector<PlacedFile> placedFiles;
    // The files an installation put in the mod's documents folder, relative to
    // the documents folder with "/" between names ("KLEM/Settings.ini"): what
    // the uninstallation removes there, and nothing else.
    std::vector<std::string> documentFiles;
    std::optional<RunJournal> journal;

    bool Empty() const
    {
        return keptFiles.empty() && wineOverrides.empty() && placedFiles.empty() && documentFiles.empty() &&
               !journal;
    }

    const KeptFile* KeptAs(std::string_view name) const;
    bool IsPlaced(std::string_view name, std::string_view sha256) const;
    const WineOverrideChange* WineChange(std::string_view valueName) const;
};

bool operator==(const KeptFile& left, const KeptFile& right);
bool operator==(const PlacedFile& left, const PlacedFile& right);
bool operator==(const WineOverrideChange& left, const WineOverrideChange& right);
bool operator==(const JournalStep& left, const JournalStep& right);
bool operator==(const RunJournal& left, const RunJournal& right);
bool operator==(const InstallRecord& left, const InstallRecord& right);

// The record as text: a header line naming the format's version, one line per
// entry (fields separated by tabs, a tab, line break or backslash within a
// field written as \t, \n, \r or \\), and last a line with the SHA-256 of
// everything before it. Version 3 (the documents' files and the journal) is
// written where the record holds either, version 2 otherwise, so that an
// earlier release still reads what it can; version 1 (kept files and the one
// "d3d11" load order, no placed files and no links) is still read.
std::string FormatInstallRecord(const InstallRecord& record);

// nullopt when the text is not a whole record as this program writes one
// (wrong header, bad line, checksum mismatch, truncated). The checksum has no
// key: it shows a record damaged or cut short, not one edited on purpose,
// since whoever edits it can write the checksum again.
// A file name in it must name a file beside the record: no folder, no stream.
std::optional<InstallRecord> ParseInstallRecord(std::string_view text);

// Whether name names a file beside the record, as the record may hold it.
bool IsPlainFileName(std::string_view name);
// Whether path is plain names joined by "/", as documentFiles and a journal's
// pieces hold them: nothing absolute, no "." or "..", no stream.
bool IsPlainRelativePath(std::string_view path);

} // namespace engine
