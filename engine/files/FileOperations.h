#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/BitFlags.h"
#include "platform/Platform.h"

namespace engine
{

class InstallLogger;
class RunControl;

// Flag word of the guarded file operations.
enum class FileOpFlags : std::int32_t
{
    None = 0,
    Simulate = 1,        // change nothing; log a simulation note in place of each change
    SkipCopy = 2,        // CopyPath stops after removing or backing up the destination
    Optional = 4,        // a missing path is skipped with one informational line
    RemoveExisting = 8,  // CopyPath removes an existing destination first
    BackupExisting = 16, // CopyPath backs the destination up first (unless RemoveExisting)
};
KLEM_BIT_FLAGS(FileOpFlags)

// One row of a file table: a relative path, of one name or a name and one
// below it, and the flags added for it.
struct FileTableEntry
{
    FileOpFlags flags;
    std::string_view name;
    std::string_view nameBelow = {}; // empty: the path is name alone

    // The path, with the system's separator.
    std::filesystem::path Path() const
    {
        std::filesystem::path path(name);
        if (!nameBelow.empty())
            path /= nameBelow;
        return path;
    }
};

// The backup of a file: its whole name followed by ".backup".
std::filesystem::path BackupPathFor(const std::filesystem::path& file);

// The first of path, path.1, path.2, ... where nothing is (not even a link).
// The folder is listed first: a folder on the way that another program has
// made a link is refused there, and the names the folder holds bound the
// search. Raises InstallError when every numbered name is taken.
std::filesystem::path FirstFreeNameFor(const platform::FileSystem& system, const std::filesystem::path& path);

// Moves file to its backup name; an older backup there moves to a numbered name.
void BackupFile(const platform::FileSystem& system, const std::filesystem::path& file, FileOpFlags flags,
                InstallLogger* logger);
// The same, but copies: the file itself stays in place.
void BackupFileByCopy(const platform::FileSystem& system, const std::filesystem::path& file, FileOpFlags flags,
                      InstallLogger* logger);
void RemovePath(const platform::FileSystem& system, const std::filesystem::path& target, FileOpFlags flags,
                InstallLogger* logger);
// The same, saying nothing: for what the engine made itself (an undo folder).
void RemovePathQuietly(const platform::FileSystem& system, const std::filesystem::path& target);

// Where a folder copied whole is built, and what becomes of the folder it
// replaces: removed, or, for an installation that may still be put back,
// moved to replacedGoesTo. With a run's control, the copy counts each file
// it begins as a unit of the run's work, and stops before the next file once
// a stop was asked for (RunStopped), leaving nothing of the new folder and
// the old one in place.
struct FolderStaging
{
    FolderStaging(std::filesystem::path folder = {}, std::filesystem::path replacedGoesTo = {},
                  RunControl* control = nullptr)
        : folder(std::move(folder)), replacedGoesTo(std::move(replacedGoesTo)), control(control)
    {
    }

    std::filesystem::path folder; // empty: beside the destination
    std::filesystem::path replacedGoesTo;
    RunControl* control;
};
// A folder copied where nothing is, or over a folder it replaces
// (RemoveExisting), is built whole under a name of its own in stagingFolder
// (by default the destination's folder): "<name>.klem-new", each file written
// once under its final name there. It is then put in place with one rename
// (SwapInFolder), and the folder it replaces removed: a run stopped at any
// point leaves the old folder or the new one whole. The log says what a copy
// in place says, in the same order. Other copies, and every simulated one,
// are made in place, each file replaced whole (FileReplacement.h).
void CopyPath(const platform::FileSystem& system, const std::filesystem::path& source,
              const std::filesystem::path& destination, FileOpFlags flags, InstallLogger* logger,
              const FolderStaging& stagingFolder = {});

// What a run stopped while it put a folder copy in place left of it in
// stagingFolder: with destination missing (in between the two renames where
// the system cannot exchange), the new folder, whole once the old one is set
// aside, takes its place, or else the old one goes back; every leftover is
// removed. Says what it does, and nothing when nothing was left.
void FinishInterruptedFolderCopy(const platform::FileSystem& system, const std::filesystem::path& destination,
                                 const std::filesystem::path& stagingFolder, InstallLogger* logger);

// Raises InstallError "<action>: "<path>" is a link" for the first existing
// entry below root, along relative, that is a link. root itself may be one: it
// is the folder the user chose.
void RequireNoLinkBelow(const platform::FileSystem& system, const std::filesystem::path& root,
                        const std::filesystem::path& relative, const char* action);

// A fixed table of rows, known when the program is compiled.
template <std::size_t Rows> using FileTable = std::array<FileTableEntry, Rows>;

void CopyFileTable(const platform::FileSystem& system, const std::filesystem::path& sourceRoot,
                   const std::filesystem::path& destinationRoot, const FileTableEntry* rows, std::size_t rowCount,
                   FileOpFlags flags, InstallLogger* logger, const FolderStaging& stagingFolder = {});

// Copies each row's path from below sourceRoot to below destinationRoot, with the
// row's flags added to flags; the first exception ends the table. A link among a
// row's folders below destinationRoot stops it before anything is written.
// stagingFolder as CopyPath takes it.
template <std::size_t Rows>
void CopyFileTable(const platform::FileSystem& system, const std::filesystem::path& sourceRoot,
                   const std::filesystem::path& destinationRoot, const FileTable<Rows>& table, FileOpFlags flags,
                   InstallLogger* logger, const FolderStaging& stagingFolder = {})
{
    CopyFileTable(system, sourceRoot, destinationRoot, table.data(), table.size(), flags, logger, stagingFolder);
}

} // namespace engine
