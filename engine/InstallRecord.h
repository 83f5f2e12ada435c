#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What an installation displaced and must give back on uninstallation: the
// player's files it kept under another name, what it put in their place, and
// the Wine settings it changed. It is kept as a small text file beside what it
// describes (InstallRecordFile reads and writes it); the uninstallation trusts
// it only when it is whole and unaltered.
namespace engine
{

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

struct InstallRecord
{
    std::vector<KeptFile> keptFiles;
    std::vector<WineOverrideChange> wineOverrides; // one per value name, in the order they were set
    std::vector<PlacedFile> placedFiles;

    bool Empty() const { return keptFiles.empty() && wineOverrides.empty() && placedFiles.empty(); }

    const KeptFile* KeptAs(std::string_view name) const;
    bool IsPlaced(std::string_view name, std::string_view sha256) const;
    const WineOverrideChange* WineChange(std::string_view valueName) const;
};

bool operator==(const KeptFile& left, const KeptFile& right);
bool operator==(const PlacedFile& left, const PlacedFile& right);
bool operator==(const WineOverrideChange& left, const WineOverrideChange& right);
bool operator==(const InstallRecord& left, const InstallRecord& right);

// The record as text: a header line naming the format's version, one line per
// entry (fields separated by tabs, a tab, line break or backslash within a
// field written as \t, \n, \r or \\), and last a line with the SHA-256 of
// everything before it. Version 2 is written; version 1 (kept files and the
// one "d3d11" load order, no placed files and no links) is still read.
std::string FormatInstallRecord(const InstallRecord& record);

// nullopt when the text is not a whole, unaltered record (wrong header, bad line, checksum mismatch, truncated).
// A file name in it must name a file beside the record: no folder, no stream.
std::optional<InstallRecord> ParseInstallRecord(std::string_view text);

// Whether name names a file beside the record, as the record may hold it.
bool IsPlainFileName(std::string_view name);

} // namespace engine
