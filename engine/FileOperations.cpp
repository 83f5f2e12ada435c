/*
 * Copies, backs up and removes files and directory trees, logging the steps through the given
 * logger. CopyPath starts an empty list of open directories and hands over to CopyPathWithin,
 * which first clears the destination by removal or backup, then makes the parent directories, then
 * either replaces one file or calls itself for the entries of a directory. The same flags travel
 * down through the recursion. With Simulate set, the same decisions are taken and logged but the
 * disk stays as it is. Trouble is raised as InstallError or as a filesystem exception, and steps
 * already done are not undone.
 */
#include "FileOperations.h"

#include <vector>

#include "InstallLogger.h"
#include "PathText.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace
{
const char* const SimulateRemove = "Simulate: std::filesystem::remove";
const char* const SimulateRename = "Simulate: std::filesystem::rename";
const char* const SimulateCreateDirectories = "Simulate: std::filesystem::create_directories";

// Existence follows links and raises when the status cannot be read.
bool Exists(const fs::path& path)
{
    return platform::CurrentPlatform().Exists(path);
}

// A link to a directory is not a directory here: working through it would
// reach files outside the tree being worked on. A status that cannot be read
// (a Windows stream path, for one) is no directory; removing the entry then
// reports the real trouble.
bool IsRealDirectory(const fs::path& path)
{
    // The error code overload keeps status from throwing; a failed read then counts as no
    // directory. The link test is needed because status follows links.
    std::error_code unreadable;
    return !platform::CurrentPlatform().IsLink(path) && fs::is_directory(fs::status(path, unreadable));
}

// The directories whose copy is under way, outermost first.
using OpenDirectories = std::vector<fs::path>;

// The comparison is by identity on disk, not by spelling, so a link is recognised under its own
// path. While A/B is being copied the list holds A and A/B; a link A/B/up that points to A is
// equivalent to the first, and the copy stops instead of recursing without end.
bool LeadsBackIntoCopy(const fs::path& directory, const OpenDirectories& open)
{
    for (const auto& ancestor : open)
        if (fs::equivalent(directory, ancestor))
            return true;
    return false;
}

void CreateParentDirectories(const fs::path& destination, bool simulate, InstallLogger* logger)
{
    if (simulate)
    {
        logger->LogSimulation(SimulateCreateDirectories);
        return;
    }
    // A bare file name has an empty parent and needs no directory. create_directories returns true
    // only when it made something, so an existing parent is not logged.
    const fs::path parent = destination.parent_path();
    if (!parent.empty() && fs::create_directories(parent))
        logger->Info("Created directory \"", PathToUtf8(parent), "\"");
}

void ReplaceFile(const fs::path& source, const fs::path& destination, bool simulate, InstallLogger* logger)
{
    if (Exists(destination))
    {
        logger->Warning("Replacing file \"", PathToUtf8(destination), "\"...");
        if (simulate)
        {
            logger->LogSimulation(SimulateRemove);
            logger->LogSimulation(SimulateRename);
            return;
        }
        // The old file has to go first, because copy_options::none makes an existing destination
        // an error. If the destination is a link, remove deletes the link and not the file it
        // points to.
        fs::remove(destination);
    }
    else if (simulate)
    {
        logger->LogSimulation(SimulateRename);
        return;
    }
    fs::copy(source, destination, fs::copy_options::none);
}

void CopyPathWithin(const fs::path& source, const fs::path& destination, FileOpFlags flags, InstallLogger* logger,
                    OpenDirectories& open)
{
    if (HasFlag(flags, FileOpFlags::Optional) && !Exists(source))
    {
        logger->Info("Optional file \"", PathToUtf8(source), "\" doesn't exist. Not copying.");
        return;
    }
    logger->Info("Copying \"", PathToUtf8(source), "\" to \"", PathToUtf8(destination), "\"");

    // Removal wins when both flags are set: no backup is taken then.
    if (HasFlag(flags, FileOpFlags::RemoveExisting))
    {
        if (Exists(destination))
            RemovePath(destination, flags, logger);
    }
    else if (HasFlag(flags, FileOpFlags::BackupExisting))
        BackupFile(destination, flags, logger);

    // Placed after the clearing step, so SkipCopy still removes or backs up what is at the
    // destination.
    if (HasFlag(flags, FileOpFlags::SkipCopy))
        return;

    const bool simulate = HasFlag(flags, FileOpFlags::Simulate);
    CreateParentDirectories(destination, simulate, logger);

    // This status follows links, so a link to a directory is copied as a directory with its
    // contents, whereas RemovePath takes away only the link.
    if (!fs::is_directory(fs::status(source)))
    {
        ReplaceFile(source, destination, simulate, logger);
        return;
    }

    if (LeadsBackIntoCopy(source, open))
        throw InstallError("Unable to copy directory: it holds a link back into itself");
    logger->Info("Recursively copying directory \"", PathToUtf8(source), "\"...");
    // The list holds just the chain from the root to this directory. Taking the entry off after
    // the loop lets two sibling links to one directory both be copied. The destination directory
    // itself is made by CreateParentDirectories when the first entry is copied.
    open.push_back(source);
    for (const auto& entry : fs::directory_iterator(source))
        CopyPathWithin(entry.path(), destination / entry.path().filename(), flags, logger, open);
    open.pop_back();
}
} // namespace

// The suffix is added after the whole name, so "d3d11.dll" gives "d3d11.dll.backup" and the DLL
// and its .pdb get separate backups.
fs::path BackupPathFor(const fs::path& file)
{
    return PathFromUtf8(PathToUtf8(file) + ".backup");
}

namespace
{
// Move leaves the original name free for a new file. Copy leaves the file where it is, as
// ModifyGameOptions needs to edit it in place afterwards.
enum class BackupMethod { Move, Copy };

void BackupFileBy(BackupMethod method, const fs::path& file, FileOpFlags flags, InstallLogger* logger)
{
    if (HasFlag(flags, FileOpFlags::Optional) && !Exists(file))
    {
        logger->Info("Optional file \"", PathToUtf8(file), "\" doesn't exist. Not backing up.");
        return;
    }
    const fs::path backup = BackupPathFor(file);
    logger->Info("Backing up file \"", PathToUtf8(file), "\" to \"", PathToUtf8(backup), "\"...");
    // A missing file is only a warning, so the caller carries on without a backup. With Optional
    // set, the check above has already returned.
    if (!Exists(file))
    {
        logger->Warning("Backup failed. Source file doesn't exist.");
        return;
    }

    const bool simulate = HasFlag(flags, FileOpFlags::Simulate);
    if (Exists(backup))
    {
        if (simulate)
        {
            logger->LogSimulation(SimulateRemove);
            logger->LogSimulation(SimulateRename);
            return;
        }
        fs::remove(backup); // an older backup is replaced, never kept
    }
    else if (simulate)
    {
        logger->LogSimulation(SimulateRename);
        return;
    }
    if (method == BackupMethod::Move)
        fs::rename(file, backup);
    else
        fs::copy_file(file, backup);
}
} // namespace

void BackupFile(const fs::path& file, FileOpFlags flags, InstallLogger* logger)
{
    BackupFileBy(BackupMethod::Move, file, flags, logger);
}

void BackupFileByCopy(const fs::path& file, FileOpFlags flags, InstallLogger* logger)
{
    BackupFileBy(BackupMethod::Copy, file, flags, logger);
}

// Works depth first, since fs::remove deletes a directory only once it is empty. A link to a
// directory takes the file branch below, which leaves the directory it points to alone.
void RemovePath(const fs::path& target, FileOpFlags flags, InstallLogger* logger)
{
    if (HasFlag(flags, FileOpFlags::Optional) && !Exists(target))
    {
        logger->Info("Optional file \"", PathToUtf8(target), "\" doesn't exist. Not removing.");
        return;
    }

    const bool simulate = HasFlag(flags, FileOpFlags::Simulate);
    if (IsRealDirectory(target))
    {
        logger->Info("Recursively deleting directory \"", PathToUtf8(target), "\"");
        for (const auto& entry : fs::directory_iterator(target))
            RemovePath(target / entry.path().filename(), flags, logger);
        if (simulate)
        {
            logger->LogSimulation(SimulateRemove);
            return;
        }
        // False means nothing was there to remove, so the directory vanished after it was listed.
        if (!fs::remove(target))
            throw InstallError("Unable to remove directory: directory doesn't exist");
        return;
    }

    logger->Warning("Deleting \"", PathToUtf8(target), "\"");
    if (simulate)
    {
        logger->LogSimulation(SimulateRemove);
        return;
    }
    if (!platform::CurrentPlatform().RemoveFile(target))
        throw InstallError("Unable to remove file: file doesn't exist");
}

void CopyPath(const fs::path& source, const fs::path& destination, FileOpFlags flags, InstallLogger* logger)
{
    OpenDirectories open;
    CopyPathWithin(source, destination, flags, logger, open);
}

// The path of a row is used under both roots. Its flags are added to those of the call, so a row
// can switch a flag on but not off. An exception ends the loop, leaving earlier rows copied.
void CopyFileTable(const fs::path& sourceRoot, const fs::path& destinationRoot, const FileTableEntry* rows,
                   std::size_t rowCount, FileOpFlags flags, InstallLogger* logger)
{
    for (std::size_t row = 0; row < rowCount; ++row)
        CopyPath(sourceRoot / rows[row].path, destinationRoot / rows[row].path, flags | rows[row].flags, logger);
}
