#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What an installation displaced and must give back on uninstallation: the
// player's files it kept under another name, and the Wine setting it changed.
// It is kept as a small text file beside what it describes; the uninstallation
// trusts it only when it is whole and unaltered.
namespace engine
{

struct KeptFile
{
    std::string name;     // the name the file had and gets back, e.g. "d3d11.dll"
    std::string keptName; // the name it is kept under, e.g. "d3d11.dll.backup" or a numbered one
    std::string sha256;   // lowercase hex SHA-256 of the kept bytes
};

// The Wine DLL override for the game's executable that the install set.
struct WineOverrideChange
{
    std::optional<std::string> previousData; // the value's data before the install; nullopt: the install created the value
    bool createdKey = false;                 // the install created the DllOverrides key itself
};

struct InstallRecord
{
    std::vector<KeptFile> keptFiles;
    std::optional<WineOverrideChange> wineOverride; // nullopt: the install did not touch Wine's override

    bool Empty() const { return keptFiles.empty() && !wineOverride; }
};

bool operator==(const KeptFile& left, const KeptFile& right);
bool operator==(const WineOverrideChange& left, const WineOverrideChange& right);
bool operator==(const InstallRecord& left, const InstallRecord& right);

// The record as text: a header line naming the format's version, one line per
// entry (fields separated by tabs, a tab, line break or backslash within a
// field written as \t, \n, \r or \\), and last a line with the SHA-256 of
// everything before it.
std::string FormatInstallRecord(const InstallRecord& record);

// nullopt when the text is not a whole, unaltered record (wrong header, bad line, checksum mismatch, truncated).
// A file name in it must name a file beside the record: no folder, no stream.
std::optional<InstallRecord> ParseInstallRecord(std::string_view text);

// A record file is never larger than this; a larger one is not read.
constexpr std::uintmax_t InstallRecordMaxBytes = 64 * 1024;

// What reading a record file found.
enum class InstallRecordState
{
    Missing,    // no file of that name
    Unreadable, // there, but not a regular file that could be read (or too large)
    Altered,    // read, but not a whole, unaltered record
    Whole,
};

struct LoadedInstallRecord
{
    InstallRecordState state = InstallRecordState::Missing;
    InstallRecord record; // empty unless state is Whole
};

// Reads the record file through the platform; never raises for a bad file.
LoadedInstallRecord ReadInstallRecord(const std::filesystem::path& file);

// Writes the record file whole (a temporary name, then a rename), so that a
// process killed half-way leaves the old record or the new one. Raises
// InstallError as every file replacement does.
void WriteInstallRecord(const std::filesystem::path& file, const InstallRecord& record);

// Whether name names a file beside the record, as the record may hold it.
bool IsPlainFileName(std::string_view name);

} // namespace engine
