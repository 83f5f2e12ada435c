#include "files/FileOperations.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "base/RunControl.h"
#include "files/StagedCopies.h"
#include "platform/FileReplacement.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
const char* const SimulateRemove = "Simulate: std::filesystem::remove";
const char* const SimulateRename = "Simulate: std::filesystem::rename";
const char* const SimulateCreateDirectories = "Simulate: std::filesystem::create_directories";

// What a removal does: remove and say so, only say so (for a folder removed
// later), or remove saying nothing (what was said already).
enum class Removal
{
    Remove,
    AnnounceOnly,
    Quiet,
};

void RemoveEntry(const platform::FileSystem& system, const fs::path& target, std::optional<platform::EntryKind> kind,
                 FileOpFlags flags, InstallLogger* logger, Removal how);

void RemovePathAnnounced(const platform::FileSystem& system, const fs::path& target, FileOpFlags flags,
                         InstallLogger* logger)
{
    RemoveEntry(system, target, std::nullopt, flags, logger, Removal::AnnounceOnly);
}


// For a failure being reported, which matters more than a leftover that the
// next run removes.
void RemoveLeftoverQuietly(const platform::FileSystem& system, const fs::path& target) noexcept
{
    try
    {
        if (system.KindOf(target) != platform::EntryKind::Missing)
            RemovePathQuietly(system, target);
    }
    catch (const std::exception&)
    {
    }
}

// Whether a listed entry of a folder being copied is copied as a folder: a
// link is taken as what it leads to.
bool CopiedAsFolder(const platform::FileSystem& system, const fs::path& folder, const platform::FolderEntry& child)
{
    return child.kind == platform::EntryKind::Directory ||
           (child.kind == platform::EntryKind::Link && system.LeadsToFolder(folder / child.name));
}

// Existence follows links and raises when the status cannot be read.
bool Exists(const platform::FileSystem& system, const fs::path& path)
{
    return system.Exists(path);
}

// A link to a directory is not a directory here: working through it would
// reach files outside the tree being worked on. A status that cannot be read
// (a Windows stream path, for one) is no directory; removing the entry then
// reports the real trouble.
bool IsRealDirectory(const platform::FileSystem& system, const fs::path& path)
{
    return system.KindOf(path) == platform::EntryKind::Directory;
}

bool IsLink(const platform::FileSystem& system, const fs::path& path)
{
    return system.KindOf(path) == platform::EntryKind::Link;
}

// What is at a destination, asked once: its own kind, and whether something
// exists there once a link is followed.
struct Destination
{
    platform::EntryKind kind = platform::EntryKind::Missing;
    bool exists = false;
};

Destination Inspect(const platform::FileSystem& system, const fs::path& path)
{
    const platform::EntryKind kind = system.KindOf(path);
    switch (kind)
    {
    case platform::EntryKind::Missing:
        return {kind, false};
    case platform::EntryKind::File:
    case platform::EntryKind::Directory:
        return {kind, true};
    default: return {kind, Exists(system, path)}; // follows a link; raises when the status cannot be read
    }
}

// Whether destination already is source itself (not a link to it): copying it
// would first remove or back up the only copy.
bool IsSourceItself(const platform::FileSystem& system, const fs::path& source, const Destination& destination,
                    const fs::path& destinationPath)
{
    if (destination.kind != platform::EntryKind::File && destination.kind != platform::EntryKind::Directory)
        return false;
    return system.SameEntry(source, destinationPath).value_or(false);
}

// Whether inner is outer or lies below it, both taken as the system resolves them.
bool LiesWithin(const platform::FileSystem& system, const fs::path& inner, const fs::path& outer)
{
    const std::optional<fs::path> innerResolved = system.ResolvedPath(inner);
    const std::optional<fs::path> outerResolved = innerResolved ? system.ResolvedPath(outer) : std::nullopt;
    if (!outerResolved)
        return false;
    const fs::path& resolvedInner = *innerResolved;
    const fs::path& resolvedOuter = *outerResolved;
    auto innerPart = resolvedInner.begin();
    for (auto outerPart = resolvedOuter.begin(); outerPart != resolvedOuter.end(); ++outerPart, ++innerPart)
        if (outerPart->empty())
            continue; // a trailing separator
        else if (innerPart == resolvedInner.end() || *innerPart != *outerPart)
            return false;
    return true;
}

// The directories whose copy is under way, outermost first.
using OpenDirectories = std::vector<fs::path>;

// Only a link leads back: below the outermost folder, a walk that has passed
// none is a tree, and comparing each folder with its ancestors (which opens
// both on Windows) is left for the folders at or below a link.
bool LeadsBackIntoCopy(const platform::FileSystem& system, const fs::path& directory, bool reachedThroughLink,
                       const OpenDirectories& open)
{
    if (!reachedThroughLink)
        return false;
    for (const auto& ancestor : open)
        if (system.SameEntry(directory, ancestor).value_or(false))
            return true;
    return false;
}

// Creates the folders above target, and says so naming those above
// destination: the same path, but for a copy built under a name of its own.
void CreateParentDirectories(const platform::FileSystem& system, const fs::path& destination, const fs::path& target,
                             bool simulate, InstallLogger* logger)
{
    if (simulate)
    {
        logger->LogSimulation(SimulateCreateDirectories);
        return;
    }
    const fs::path parent = target.parent_path();
    if (!parent.empty() && system.CreateFolders(parent))
        logger->Info("Created directory \"", PathToUtf8(destination.parent_path()), "\"");
}

// The old file stays in place until the new one is whole beside it.
void ReplaceFile(const platform::FileSystem& system, const fs::path& source, const fs::path& destination,
                 const Destination& found, bool simulate, InstallLogger* logger)
{
    if (found.exists)
    {
        logger->Warning("Replacing file \"", PathToUtf8(destination), "\"...");
        if (simulate)
        {
            logger->LogSimulation(SimulateRemove);
            logger->LogSimulation(SimulateRename);
            return;
        }
    }
    else if (simulate)
    {
        logger->LogSimulation(SimulateRename);
        return;
    }
    ReplaceWithCopy(system, source, destination,
                    found.kind == platform::EntryKind::Link ? Replacing::Link
                    : found.exists                          ? Replacing::File
                                                            : Replacing::Nothing);
}

// How one entry of a copy is reached. Each entry's state is asked for once:
// the walk knows from the folder listing whether a source entry is a folder,
// from the first file of a folder that the folder now exists, and that the
// entries of a folder which was not there before its copy are not there either.
struct Entry
{
    std::optional<bool> sourceIsDirectory; // unknown for the outermost entry
    bool parentExists = false;
    bool outermost = true;
    bool destinationMissing = false; // its folder did not exist when the copy of the folder began
    bool belowLink = false;          // a folder on the way to it from the outermost entry is a link
    // Set where the entry is written into a folder being built under a name
    // of its own: who copies its files.
    StagedCopies* copies = nullptr;
};

// Where a copy of a whole folder is built (stagingFolder, else beside its
// destination) before it is put in place with one rename.
struct Staging
{
    fs::path staged; // the folder built
    fs::path aside;  // where the folder it replaces goes first, where no exchange is made
};

Staging StagingFor(const fs::path& destination, const fs::path& stagingFolder)
{
    const fs::path folder = stagingFolder.empty() ? destination.parent_path() : stagingFolder;
    const std::string name = PathToUtf8(destination.filename());
    return {folder / PathFromUtf8(name + ".klem-new"), folder / PathFromUtf8(name + ".klem-old")};
}

void CopyPathWithin(const platform::FileSystem& system, const fs::path& source, const fs::path& destination,
                    const fs::path& target, const Entry& entry, FileOpFlags flags, InstallLogger* logger,
                    OpenDirectories& open, const FolderStaging& stagingFolder);

// Copies the folder source whole into its staging folder, then puts it at
// destination in one rename: destination holds the old folder (or nothing)
// or the new one, never a part. The log says what the copy in place says.
void CopyFolderStaged(const platform::FileSystem& system, const fs::path& source, const fs::path& destination,
                      const Destination& found, const Entry& entry, FileOpFlags flags, InstallLogger* logger,
                      OpenDirectories& open, const FolderStaging& stagingFolder)
{
    const Staging staging = StagingFor(destination, stagingFolder.folder);
    if (found.kind == platform::EntryKind::Directory)
        RemovePathAnnounced(system, destination, flags, logger); // removed once the new folder is in its place
    if (!entry.parentExists)
        CreateParentDirectories(system, destination, destination, false, logger);
    logger->Info("Recursively copying directory \"", PathToUtf8(source), "\"...");
    open.push_back(source);
    try
    {
        const bool throughLink = entry.belowLink || IsLink(system, source);
        bool stagedExists = false; // the first child makes it, or raises
        {
            StagedCopies copies(system); // its threads end before the folder is renamed
            for (const auto& child : system.FolderListing(source))
            {
                const Entry childEntry{CopiedAsFolder(system, source, child), stagedExists, false, true, throughLink,
                                       &copies};
                CopyPathWithin(system, source / child.name, destination / child.name, staging.staged / child.name,
                               childEntry, flags, logger, open, stagingFolder);
                stagedExists = true;
            }
            copies.Finish();
        }
        open.pop_back();
        if (system.KindOf(staging.staged) != platform::EntryKind::Directory)
        {
            // An empty payload folder makes nothing, as a copy in place does.
            if (found.kind == platform::EntryKind::Directory)
                RemovePathQuietly(system, destination);
            return;
        }
        if (found.kind == platform::EntryKind::Missing)
            system.RenameToFreeName(staging.staged, destination);
        else if (const auto replaced = system.SwapInFolder(staging.staged, destination, staging.aside))
        {
            if (stagingFolder.replacedGoesTo.empty())
                RemovePathQuietly(system, *replaced);
            else
                system.RenameToFreeName(*replaced, stagingFolder.replacedGoesTo);
        }
    }
    catch (...)
    {
        RemoveLeftoverQuietly(system, staging.staged);
        throw;
    }
}

void CopyPathWithin(const platform::FileSystem& system, const fs::path& source, const fs::path& destination,
                    const fs::path& target, const Entry& entry, FileOpFlags flags, InstallLogger* logger,
                    OpenDirectories& open, const FolderStaging& stagingFolder)
{
    if (HasFlag(flags, FileOpFlags::Optional) && !Exists(system, source))
    {
        logger->Info("Optional file \"", PathToUtf8(source), "\" doesn't exist. Not copying.");
        return;
    }
    logger->Info("Copying \"", PathToUtf8(source), "\" to \"", PathToUtf8(destination), "\"");
    Destination found = entry.destinationMissing ? Destination{} : Inspect(system, destination);
    // Below an outermost entry that is not the source itself, no entry can be.
    if (entry.outermost && IsSourceItself(system, source, found, destination))
    {
        logger->Info(Quote(destination), " is already in place: it is the source itself. Not copying.");
        return;
    }

    const bool simulate = HasFlag(flags, FileOpFlags::Simulate);
    if (entry.outermost && !simulate && !HasFlag(flags, FileOpFlags::SkipCopy) &&
        (found.kind == platform::EntryKind::Missing ||
         (found.kind == platform::EntryKind::Directory && HasFlag(flags, FileOpFlags::RemoveExisting))) &&
        system.LeadsToFolder(source))
    {
        CopyFolderStaged(system, source, destination, found, entry, flags, logger, open, stagingFolder);
        return;
    }
    if (HasFlag(flags, FileOpFlags::RemoveExisting))
    {
        if (found.exists || found.kind == platform::EntryKind::Link)
            RemovePath(system, destination, flags, logger);
        if (!simulate)
            found = Destination{};
    }
    else if (HasFlag(flags, FileOpFlags::BackupExisting))
    {
        BackupFile(system, destination, flags, logger);
        if (!simulate)
            found = Destination{};
    }

    if (HasFlag(flags, FileOpFlags::SkipCopy))
        return;

    if (simulate || !entry.parentExists)
        CreateParentDirectories(system, destination, target, simulate, logger);

    const bool directory = entry.sourceIsDirectory ? *entry.sourceIsDirectory : system.LeadsToFolder(source);
    if (!directory)
    {
        if (entry.copies != nullptr)
        {
            if (stagingFolder.control)
            {
                StopPointOf(*stagingFolder.control); // the copies under way end first
                stagingFolder.control->AddDone(1);
            }
            entry.copies->Add(source, target, destination);
        }
        else
            ReplaceFile(system, source, destination, found, simulate, logger);
        return;
    }

    // A link that the pre-step removed is only gone outside a simulation.
    if (found.kind == platform::EntryKind::Link && !(simulate && HasFlag(flags, FileOpFlags::RemoveExisting)))
        throw InstallError("Unable to install: " + Quote(destination) + " is a link");
    const bool throughLink = entry.belowLink || IsLink(system, source);
    if (LeadsBackIntoCopy(system, source, throughLink, open))
        throw InstallError("Unable to copy directory: it holds a link back into itself");
    logger->Info("Recursively copying directory \"", PathToUtf8(source), "\"...");
    open.push_back(source);
    bool destinationExists = found.kind == platform::EntryKind::Directory;
    const bool destinationWasMissing = found.kind == platform::EntryKind::Missing;
    // The listing is read whole and closed before the walk goes down: a
    // listing left open on every level would hold a descriptor per folder of
    // the payload's depth.
    for (const auto& child : system.FolderListing(source))
    {
        const Entry childEntry{CopiedAsFolder(system, source, child), destinationExists, false, destinationWasMissing,
                               throughLink, entry.copies};
        CopyPathWithin(system, source / child.name, destination / child.name, target / child.name, childEntry, flags,
                       logger, open, stagingFolder);
        destinationExists = true; // the child made it, or raised
    }
    open.pop_back();
}
} // namespace

fs::path BackupPathFor(const fs::path& file)
{
    return PathFromUtf8(PathToUtf8(file) + ".backup");
}

// A link where a folder was would answer every name as taken, and the search
// would never end: the folder's own entries bound it.
fs::path FirstFreeNameFor(const platform::FileSystem& system, const fs::path& path)
{
    if (system.KindOf(path) == platform::EntryKind::Missing)
        return path;
    const std::size_t entries = system.FolderEntries(path.parent_path()).size();
    const std::string base = PathToUtf8(path) + ".";
    for (std::size_t number = 1; number <= entries + 1; ++number)
    {
        const fs::path numbered = PathFromUtf8(base + std::to_string(number));
        if (system.KindOf(numbered) == platform::EntryKind::Missing)
            return numbered;
    }
    throw InstallError("Unable to find a free name for " + Quote(path) + ": every numbered name is taken");
}

namespace
{
enum class BackupMethod { Move, Copy };

// An older backup is never replaced: it moves to the first free numbered name
// (".backup.1", ".backup.2", ...), so the newest backup keeps the plain name.
void KeepOlderBackup(const platform::FileSystem& system, const fs::path& backup, InstallLogger* logger)
{
    const fs::path older = FirstFreeNameFor(system, backup);
    system.RenameOver(backup, older, false);
    logger->Info("Kept the older backup as ", Quote(older));
}

void BackupFileBy(const platform::FileSystem& system, BackupMethod method, const fs::path& file, FileOpFlags flags,
                  InstallLogger* logger)
{
    if (HasFlag(flags, FileOpFlags::Optional) && !Exists(system, file))
    {
        logger->Info("Optional file \"", PathToUtf8(file), "\" doesn't exist. Not backing up.");
        return;
    }
    const fs::path backup = BackupPathFor(file);
    logger->Info("Backing up file \"", PathToUtf8(file), "\" to \"", PathToUtf8(backup), "\"...");
    if (!Exists(system, file))
    {
        logger->Warning("Backup failed. Source file doesn't exist.");
        return;
    }

    const bool simulate = HasFlag(flags, FileOpFlags::Simulate);
    if (system.KindOf(backup) != platform::EntryKind::Missing)
    {
        if (simulate)
        {
            logger->LogSimulation(SimulateRename);
            logger->LogSimulation(SimulateRename);
            return;
        }
        KeepOlderBackup(system, backup, logger);
    }
    else if (simulate)
    {
        logger->LogSimulation(SimulateRename);
        return;
    }
    if (method == BackupMethod::Move)
        system.RenameOver(file, backup, false);
    else
        ReplaceWithCopy(system, file, backup);
}
} // namespace

void BackupFile(const platform::FileSystem& system, const fs::path& file, FileOpFlags flags, InstallLogger* logger)
{
    BackupFileBy(system, BackupMethod::Move, file, flags, logger);
}

void BackupFileByCopy(const platform::FileSystem& system, const fs::path& file, FileOpFlags flags,
                      InstallLogger* logger)
{
    BackupFileBy(system, BackupMethod::Copy, file, flags, logger);
}

namespace
{
// kind: what target is, when its folder's listing said so already.
void RemoveEntry(const platform::FileSystem& system, const fs::path& target, std::optional<platform::EntryKind> kind,
                 FileOpFlags flags, InstallLogger* logger, Removal how)
{
    const bool say = how != Removal::Quiet;
    if (HasFlag(flags, FileOpFlags::Optional) && !Exists(system, target))
    {
        if (say)
            logger->Info("Optional file \"", PathToUtf8(target), "\" doesn't exist. Not removing.");
        return;
    }

    const bool simulate = HasFlag(flags, FileOpFlags::Simulate);
    // A link to a directory is not one here: what it leads to stays.
    if ((kind ? *kind : system.KindOf(target)) == platform::EntryKind::Directory)
    {
        if (say)
            logger->Info("Recursively deleting directory \"", PathToUtf8(target), "\"");
        // Each entry is asked about and removed relative to this folder, open
        // once: the folder swapped for a link meanwhile takes nothing outside.
        for (const auto& child : system.FolderListing(target))
            RemoveEntry(system, target / child.name, child.kind, flags, logger, how);
        if (how == Removal::AnnounceOnly)
            return;
        if (simulate)
        {
            logger->LogSimulation(SimulateRemove);
            return;
        }
        if (!system.RemoveFile(target))
            throw InstallError("Unable to remove directory: directory doesn't exist");
        return;
    }

    if (say)
        logger->Warning("Deleting \"", PathToUtf8(target), "\"");
    if (how == Removal::AnnounceOnly)
        return;
    if (simulate)
    {
        logger->LogSimulation(SimulateRemove);
        return;
    }
    if (!system.RemoveFile(target))
        throw InstallError("Unable to remove file: file doesn't exist");
}
} // namespace

void RemovePath(const platform::FileSystem& system, const fs::path& target, FileOpFlags flags, InstallLogger* logger)
{
    RemoveEntry(system, target, std::nullopt, flags, logger, Removal::Remove);
}

void RemovePathQuietly(const platform::FileSystem& system, const fs::path& target)
{
    RemoveEntry(system, target, std::nullopt, FileOpFlags::None, nullptr, Removal::Quiet);
}

void FinishInterruptedFolderCopy(const platform::FileSystem& system, const fs::path& destination,
                                 const fs::path& stagingFolder, InstallLogger* logger)
{
    const Staging staging = StagingFor(destination, stagingFolder);
    const auto present = [&](const fs::path& path) { return system.KindOf(path) != platform::EntryKind::Missing; };
    // The old folder goes aside only once the new one is whole: the new one
    // takes its place, or else the old one goes back.
    if (!present(destination) && present(staging.aside))
    {
        if (system.KindOf(staging.staged) == platform::EntryKind::Directory)
        {
            logger->Info("Putting ", Quote(destination), " in place, as a stopped run was about to");
            system.RenameToFreeName(staging.staged, destination);
        }
        else
        {
            logger->Info("Putting ", Quote(destination), " back in its place");
            system.RenameToFreeName(staging.aside, destination);
        }
    }
    for (const fs::path& leftover : {staging.staged, staging.aside})
        if (present(leftover))
        {
            logger->Info("Removing ", Quote(leftover), ", left by a stopped run");
            RemovePathQuietly(system, leftover);
        }
}

void CopyPath(const platform::FileSystem& system, const fs::path& source, const fs::path& destination,
              FileOpFlags flags, InstallLogger* logger, const FolderStaging& stagingFolder)
{
    // A folder copied into a folder of its own would grow while it is read; a
    // source inside a destination that is removed first would be lost.
    const Destination found = Inspect(system, destination);
    const bool destinationExists = found.kind != platform::EntryKind::Missing;
    if (!IsSourceItself(system, source, found, destination))
    {
        if (destinationExists && HasFlag(flags, FileOpFlags::RemoveExisting) && LiesWithin(system, source, destination))
            throw InstallError("Unable to install: " + Quote(source) + " lies inside " + Quote(destination) +
                               ", which would be removed");
        if (IsRealDirectory(system, source) && LiesWithin(system, destination, source))
            throw InstallError("Unable to install: " + Quote(destination) + " lies inside " + Quote(source));
    }
    if (!HasFlag(flags, FileOpFlags::Simulate) && IsRealDirectory(system, source))
        FinishInterruptedFolderCopy(system, destination, stagingFolder.folder, logger);
    OpenDirectories open;
    CopyPathWithin(system, source, destination, destination, Entry{}, flags, logger, open, stagingFolder);
}

void CopyFileTable(const platform::FileSystem& system, const fs::path& sourceRoot, const fs::path& destinationRoot,
                   const FileTableEntry* rows, std::size_t rowCount, FileOpFlags flags, InstallLogger* logger,
                   const FolderStaging& stagingFolder)
{
    for (std::size_t row = 0; row < rowCount; ++row)
    {
        RequireNoLinkBelow(system, destinationRoot, rows[row].Path().parent_path(), "Unable to install");
        CopyPath(system, sourceRoot / rows[row].Path(), destinationRoot / rows[row].Path(), flags | rows[row].flags,
                 logger, stagingFolder);
    }
}

void RequireNoLinkBelow(const platform::FileSystem& system, const fs::path& root, const fs::path& relative,
                        const char* action)
{
    fs::path reached = root;
    for (const auto& component : relative)
    {
        if (component.empty())
            continue; // a trailing separator
        reached /= component;
        switch (system.KindOf(reached))
        {
        case platform::EntryKind::Missing:
            return; // nothing below it exists either
        case platform::EntryKind::Link:
            throw InstallError(std::string(action) + ": " + Quote(reached) + " is a link");
        default:
            break;
        }
    }
}

} // namespace engine
