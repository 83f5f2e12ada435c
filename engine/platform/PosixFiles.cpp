// The platform's file-system operations through the POSIX calls, shared by
// every platform object of the program.
#include "platform/Platform.h"
#include "platform/CopyBuffer.h"
#include "platform/posix/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace platform
{
namespace
{
[[noreturn]] void RaiseErrno(const char* operation, const fs::path& path)
{
    throw fs::filesystem_error(operation, path, std::error_code(errno, std::generic_category()));
}

class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(Descriptor&& other) noexcept : m_descriptor(other.m_descriptor) { other.m_descriptor = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_descriptor; }
    bool valid() const { return m_descriptor >= 0; }

    // Closes now, so that an error the close reports (a delayed write failure on
    // some filesystems) is seen.
    bool Close()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

Descriptor CreateNew(const fs::path& newFile, mode_t mode)
{
    // O_EXCL also refuses a link planted under the name, so nothing is written
    // through it. Whatever is there (a leftover of a killed run, or that link)
    // is removed and the creation tried once more.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    Descriptor created(::open(newFile.c_str(), flags, mode));
    if (!created.valid() && errno == EEXIST && ::unlink(newFile.c_str()) == 0)
        created = Descriptor(::open(newFile.c_str(), flags, mode));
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

// A rename is only durable once the directory that holds both names is.
void SyncDirectoryOf(const fs::path& path)
{
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const Descriptor directory(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid())
        ::fsync(directory.get()); // best effort: the rename itself has happened
}
} // namespace

const char* const TextLineBreak = "\n";

bool Platform::IsLink(const fs::path& path) const
{
    return fs::is_symlink(fs::symlink_status(path));
}

bool Platform::Exists(const fs::path& path) const
{
    return fs::exists(fs::status(path));
}

bool Platform::RemoveFile(const fs::path& path) const
{
    return fs::remove(path);
}

EntryKind Platform::KindOf(const fs::path& path) const
{
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
    if (S_ISLNK(status.st_mode))
        return EntryKind::Link;
    if (S_ISDIR(status.st_mode))
        return EntryKind::Directory;
    if (S_ISREG(status.st_mode))
        return EntryKind::File;
    return EntryKind::Other;
}

std::optional<std::string> Platform::ReadSmallFile(const fs::path& path, std::uintmax_t maxBytes) const
{
    const auto read = posix::ReadRegularFile(path, maxBytes);
    if (read.status != posix::FileReadStatus::Read)
        return std::nullopt;
    return std::string(read.bytes.begin(), read.bytes.end());
}

void Platform::CopyToNewFile(const fs::path& source, const fs::path& newFile, bool flush) const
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

    Descriptor output = CreateNew(newFile, status.st_mode & 0777);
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

void Platform::WriteNewFile(const fs::path& newFile, const std::string& bytes) const
{
    Descriptor output = CreateNew(newFile, 0666);
    WriteAll(output, bytes.data(), bytes.size(), newFile);
    Finish(output, newFile, true);
}

void Platform::RenameOver(const fs::path& from, const fs::path& to, bool flush) const
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw fs::filesystem_error("rename", from, to, std::error_code(errno, std::generic_category()));
    if (flush)
        SyncDirectoryOf(to);
}

void Platform::CopyToNewFileAndRename(const fs::path& source, const fs::path& newFile,
                                      const fs::path& destination) const
{
    CopyToNewFile(source, newFile, false);
    RenameOver(newFile, destination, false);
}

} // namespace platform
