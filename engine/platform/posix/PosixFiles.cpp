// The platform's file-system operations through the POSIX calls, shared by
// every platform object of the program.
#include "platform/ChosenFolderPaths.h"
#include "platform/CopyBuffer.h"
#include "platform/OpenFoldersOfThread.h"
#include "platform/Platform.h"
#include "platform/RunFolders.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/FileContents.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio> // renameat2
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace engine
{

namespace fs = std::filesystem;

namespace platform
{
namespace
{
[[noreturn]] void RaiseErrno(const char* operation, const fs::path& path)
{
    throw fs::filesystem_error(operation, path, std::error_code(errno, std::generic_category()));
}

using posix::Descriptor;

bool IsLinkIn(int folder, const fs::path& name)
{
    struct stat status{};
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

// The folder at below.Prefix(count), open: a chosen folder as its path leads,
// every folder below it relative to the one above and never through a link;
// with create, a folder missing on the way is made first.
std::shared_ptr<const Descriptor> OpenFolderBelow(const RunFolders& run, const chosen::PathBelow& below,
                                                  std::size_t count,
                                                  const char* operation, const fs::path& path,
                                                  bool* created = nullptr)
{
    const auto openChosen = [&](const fs::path& folder) {
        Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!opened.valid())
            RaiseErrno(operation, path);
        return opened;
    };
    const auto openChild = [&](const Descriptor& parent, const fs::path& name, const fs::path& reached) {
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        Descriptor opened(::openat(parent.get(), name.c_str(), flags));
        if (!opened.valid() && errno == ENOENT && created != nullptr)
        {
            if (::mkdirat(parent.get(), name.c_str(), 0777) == 0)
                *created = true;
            else if (errno != EEXIST)
                RaiseErrno(operation, path);
            opened = Descriptor(::openat(parent.get(), name.c_str(), flags));
        }
        if (!opened.valid())
        {
            if (errno == ELOOP || (errno == ENOTDIR && IsLinkIn(parent.get(), name)))
                throw LinkOnTheWayError(operation, path, reached);
            RaiseErrno(operation, path);
        }
        return opened;
    };
    return chosen::OpenFolderBelow(run.OpenFolders(), below, count, openChosen, openChild);
}

// An entry as the calls ending in "at" take it: the folder that holds it and
// its name there.
struct Located
{
    std::shared_ptr<const Descriptor> open; // the folder, kept open while it is used
    int folder = AT_FDCWD;
    fs::path name;
};

// Where the entry at path is. Below a chosen folder, through the folders
// opened there; elsewhere its folder is opened as the path leads. Raises
// with operation when a folder on the way cannot be opened.
Located Locate(const RunFolders& run, const fs::path& path, const char* operation)
{
    Located located;
    if (const auto below = chosen::Split(run, path))
    {
        located.open = OpenFolderBelow(run, *below, below->names.size() - 1, operation, path);
        located.folder = located.open->get();
        located.name = below->names.back();
        return located;
    }
    const fs::path entry = path.has_filename() || !path.has_parent_path() ? path : path.parent_path();
    located.name = entry.filename();
    if (entry.has_parent_path())
    {
        located.open = std::make_shared<const Descriptor>(
            ::open(entry.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!located.open->valid())
            RaiseErrno(operation, path);
        located.folder = located.open->get();
    }
    return located;
}

// Whether the error of a failed Locate says that nothing is at the path.
bool MeansAbsent(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// The folder at path, open for listing: through the open folders below a
// chosen folder, elsewhere as the path leads.
Descriptor OpenForListing(const RunFolders& run, const fs::path& path)
{
    if (const auto below = chosen::Split(run, path))
    {
        const auto folder = OpenFolderBelow(run, *below, below->names.size(), "list", path);
        return Descriptor(::fcntl(folder->get(), F_DUPFD_CLOEXEC, 0));
    }
    return Descriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Descriptor CreateNew(const Located& at, const fs::path& newFile, mode_t mode)
{
    // O_EXCL also refuses a link planted under the name, so nothing is written
    // through it. Whatever is there (a leftover of a killed run, or that link)
    // is removed and the creation tried once more.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    Descriptor created(::openat(at.folder, at.name.c_str(), flags, mode));
    if (!created.valid() && errno == EEXIST && ::unlinkat(at.folder, at.name.c_str(), 0) == 0)
        created = Descriptor(::openat(at.folder, at.name.c_str(), flags, mode));
    if (!created.valid())
        RaiseErrno("create", newFile);
    return created;
}

void WriteAll(const Descriptor& file, const char* bytes, std::size_t count, const fs::path& path)
{
    while (count > 0)
    {
        const ssize_t written = ::write(file.get(), bytes, count);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            RaiseErrno("write", path);
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// Closes file, with flush after its data has reached the disk.
void Finish(Descriptor& file, const fs::path& path, bool flush)
{
    if (flush && ::fsync(file.get()) != 0)
        RaiseErrno("write", path);
    if (!file.Close())
        RaiseErrno("write", path);
}

// Copies what source leads to into the new file at, named newFile.
void CopyInto(const fs::path& source, const Located& at, const fs::path& newFile, bool flush)
{
    // O_NONBLOCK: opening a pipe planted under the name must not wait for a writer.
    const Descriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!input.valid())
        RaiseErrno("read", source);
    struct stat status{};
    if (::fstat(input.get(), &status) != 0)
        RaiseErrno("read", source);
    if (!S_ISREG(status.st_mode))
        throw fs::filesystem_error("read", source, std::make_error_code(std::errc::invalid_argument));

    Descriptor output = CreateNew(at, newFile, status.st_mode & 0777);
    std::vector<char> chunk(CopyBufferBytes(status.st_size));
    for (;;)
    {
        const ssize_t got = ::read(input.get(), chunk.data(), chunk.size());
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            RaiseErrno("read", source);
        }
        if (got == 0)
            break;
        WriteAll(output, chunk.data(), static_cast<std::size_t>(got), newFile);
    }
    Finish(output, newFile, flush);
}

EntryKind KindOfMode(mode_t mode)
{
    if (S_ISLNK(mode))
        return EntryKind::Link;
    if (S_ISDIR(mode))
        return EntryKind::Directory;
    if (S_ISREG(mode))
        return EntryKind::File;
    return EntryKind::Other;
}

// What a listed entry is: its type in the listing, else (a file system that
// does not give it) its status, asked relative to the listed folder.
EntryKind KindOfListed(int folder, const dirent& entry)
{
    switch (entry.d_type)
    {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Directory;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
    struct stat status{};
    if (::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    return KindOfMode(status.st_mode);
}

// Renames between two located entries; a rename is only durable once the
// folder that holds the new name is, so flush syncs that folder.
void RenameBetween(const RunFolders& run, const Located& from, const Located& to, const fs::path& fromPath,
                   const fs::path& toPath, bool flush)
{
    chosen::ForgetOpenFolders(run, fromPath);
    chosen::ForgetOpenFolders(run, toPath);
    if (::renameat(from.folder, from.name.c_str(), to.folder, to.name.c_str()) != 0)
        throw fs::filesystem_error("rename", fromPath, toPath, std::error_code(errno, std::generic_category()));
    if (!flush)
        return;
    // Best effort: the rename itself has happened.
    if (to.folder != AT_FDCWD)
        ::fsync(to.folder);
    else if (const Descriptor current(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); current.valid())
        ::fsync(current.get());
}
} // namespace

const char* const TextLineBreak = "\n";

bool FileSystem::IsLink(const fs::path& path) const
{
    return fs::is_symlink(fs::symlink_status(path));
}

bool FileSystem::Exists(const fs::path& path) const
{
    return fs::exists(fs::status(path));
}

bool FileSystem::RemoveFile(const RunFolders& run, const fs::path& path) const
{
    Located at;
    try
    {
        at = Locate(run, path, "remove");
    }
    catch (const LinkOnTheWayError&)
    {
        throw;
    }
    catch (const fs::filesystem_error& failure)
    {
        if (MeansAbsent(failure.code()))
            return false;
        throw;
    }
    chosen::ForgetOpenFolders(run, path); // a folder removed is not worked in again
    if (::unlinkat(at.folder, at.name.c_str(), 0) == 0)
        return true;
    if (errno == EISDIR && ::unlinkat(at.folder, at.name.c_str(), AT_REMOVEDIR) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    // A folder that became a link after it was asked about: the link stays.
    if (errno == ENOTDIR && chosen::Split(run, path) && IsLinkIn(at.folder, at.name))
        throw LinkOnTheWayError("remove", path, path);
    RaiseErrno("remove", path);
}

std::vector<FolderEntry> FileSystem::FolderListing(const RunFolders& run, const fs::path& path) const
{
    Descriptor folder = OpenForListing(run, path);
    if (!folder.valid())
        RaiseErrno("list", path);
    DIR* const listing = ::fdopendir(folder.get());
    if (listing == nullptr)
        RaiseErrno("list", path);
    const std::unique_ptr<DIR, int (*)(DIR*)> owned(listing, ::closedir);
    folder.Release(); // closed with the listing
    // A descriptor duplicated from a folder kept open shares its position,
    // which an earlier listing left at the end.
    ::rewinddir(listing);
    std::vector<FolderEntry> entries;
    errno = 0;
    while (const dirent* const entry = ::readdir(listing))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back({name, KindOfListed(::dirfd(listing), *entry)});
        errno = 0;
    }
    if (errno != 0)
        RaiseErrno("list", path);
    return entries;
}

bool FileSystem::CreateFolders(const RunFolders& run, const fs::path& path) const
{
    const auto below = chosen::Split(run, path);
    if (!below)
        return fs::create_directories(path);
    bool created = fs::create_directories(*below->folder); // the user's choice, reached as its path leads
    // Every folder on the way, once it is made, is opened as a folder, not a link.
    OpenFolderBelow(run, *below, below->names.size(), "create", path, &created);
    return created;
}

EntryKind FileSystem::KindOf(const RunFolders& run, const fs::path& path) const
{
    struct stat status{};
    if (chosen::Split(run, path))
    {
        try
        {
            const Located at = Locate(run, path, "read");
            if (::fstatat(at.folder, at.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
        }
        catch (const LinkOnTheWayError&)
        {
            return EntryKind::Link; // reached through a link: nothing is done there
        }
        catch (const fs::filesystem_error& failure)
        {
            return MeansAbsent(failure.code()) ? EntryKind::Missing : EntryKind::Other;
        }
    }
    else if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
    return KindOfMode(status.st_mode);
}

std::optional<std::string> FileSystem::LinkText(const RunFolders& run, const fs::path& path) const
{
    try
    {
        const Located at = Locate(run, path, "read");
        std::string text(4096, '\0');
        const ssize_t length = ::readlinkat(at.folder, at.name.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size())
            return std::nullopt;
        text.resize(static_cast<std::size_t>(length));
        return text;
    }
    catch (const fs::filesystem_error&)
    {
        return std::nullopt;
    }
}

std::optional<std::string> FileSystem::ReadSmallFile(const fs::path& path, std::uintmax_t maxBytes) const
{
    const auto read = posix::ReadRegularFile(path, maxBytes);
    if (read.status != posix::FileReadStatus::Read)
        return std::nullopt;
    return std::string(read.bytes.begin(), read.bytes.end());
}

void FileSystem::CopyToNewFile(const RunFolders& run, const fs::path& source, const fs::path& newFile,
                               bool flush) const
{
    CopyInto(source, Locate(run, newFile, "write"), newFile, flush);
}

void FileSystem::WriteNewFile(const RunFolders& run, const fs::path& newFile, const std::string& bytes,
                              std::optional<fs::perms> permissions) const
{
    Descriptor output = CreateNew(Locate(run, newFile, "write"), newFile, 0666);
    if (permissions && ::fchmod(output.get(), static_cast<mode_t>(*permissions) & 07777) != 0)
        RaiseErrno("write", newFile);
    WriteAll(output, bytes.data(), bytes.size(), newFile);
    Finish(output, newFile, true);
}

void FileSystem::RenameOver(const RunFolders& run, const fs::path& from, const fs::path& to, bool flush) const
{
    RenameBetween(run, Locate(run, from, "rename"), Locate(run, to, "rename"), from, to, flush);
}

void FileSystem::CopyToNewFileAndRename(const RunFolders& run, const fs::path& source, const fs::path& newFile,
                                        const fs::path& destination) const
{
    const Located at = Locate(run, newFile, "write");
    CopyInto(source, at, newFile, false);
    RenameBetween(run, at, Locate(run, destination, "rename"), newFile, destination, false);
}

namespace
{
// renameat2 with flags between two located entries, its paths forgotten by
// the open folders first; false with errno set when the system refused.
bool RenameWithFlags(const RunFolders& run, const Located& from, const Located& to, const fs::path& fromPath,
                     const fs::path& toPath, unsigned int flags)
{
    chosen::ForgetOpenFolders(run, fromPath);
    chosen::ForgetOpenFolders(run, toPath);
    return ::renameat2(from.folder, from.name.c_str(), to.folder, to.name.c_str(), flags) == 0;
}

// Whether renameat2's flags are what failed: a file system (or kernel)
// without them, rather than a refusal of the rename itself.
bool FlagsUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

void RenameNoReplace(const RunFolders& run, const Located& from, const Located& to, const fs::path& fromPath,
                     const fs::path& toPath)
{
    if (RenameWithFlags(run, from, to, fromPath, toPath, RENAME_NOREPLACE))
        return;
    if (!FlagsUnsupported(errno))
        throw fs::filesystem_error("rename", fromPath, toPath, std::error_code(errno, std::generic_category()));
    // Without the flag the name is checked, then taken: a window that only a
    // file system without the flag has.
    struct stat status{};
    if (::fstatat(to.folder, to.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        throw fs::filesystem_error("rename", fromPath, toPath, std::make_error_code(std::errc::file_exists));
    if (::renameat(from.folder, from.name.c_str(), to.folder, to.name.c_str()) != 0)
        throw fs::filesystem_error("rename", fromPath, toPath, std::error_code(errno, std::generic_category()));
}
} // namespace

void FileSystem::RenameToFreeName(const RunFolders& run, const fs::path& from, const fs::path& to) const
{
    RenameNoReplace(run, Locate(run, from, "rename"), Locate(run, to, "rename"), from, to);
}

std::optional<fs::path> FileSystem::SwapInFolder(const RunFolders& run, const fs::path& staged,
                                                 const fs::path& destination, const fs::path& aside) const
{
    const Located from = Locate(run, staged, "rename");
    const Located to = Locate(run, destination, "rename");
    if (RenameWithFlags(run, from, to, staged, destination, RENAME_EXCHANGE))
        return staged;
    if (errno == ENOENT)
    {
        // Nothing at destination to exchange with, or no staged folder, which
        // the rename then says.
        RenameNoReplace(run, from, to, staged, destination);
        return std::nullopt;
    }
    if (!FlagsUnsupported(errno))
        throw fs::filesystem_error("rename", staged, destination, std::error_code(errno, std::generic_category()));
    const Located asideAt = Locate(run, aside, "rename");
    RenameNoReplace(run, to, asideAt, destination, aside);
    try
    {
        RenameNoReplace(run, from, to, staged, destination);
    }
    catch (const fs::filesystem_error&)
    {
        ::renameat(asideAt.folder, asideAt.name.c_str(), to.folder, to.name.c_str()); // best effort: back in place
        throw;
    }
    return aside;
}

} // namespace platform

} // namespace engine
