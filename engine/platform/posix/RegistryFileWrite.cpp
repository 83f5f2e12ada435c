#include "platform/posix/RegistryFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/PathText.h"
#include "platform/FileReplacement.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/FileContents.h"

namespace engine
{

namespace fs = std::filesystem;

namespace platform::posix
{
namespace
{
// A registry file holds a few megabytes at most; its copy no more.
constexpr std::uintmax_t MaxCopyBytes = 64 * 1024 * 1024;

[[noreturn]] void Raise(const char* operation, const fs::path& path)
{
    throw fs::filesystem_error(operation, path, std::error_code(errno, std::generic_category()));
}

// Writes bytes into the open file from its start, cuts it there and flushes it.
void WriteAll(int descriptor, const std::string& bytes, const fs::path& path)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Raise("write", path);
        done += static_cast<std::size_t>(written);
    }
    if (::ftruncate(descriptor, static_cast<off_t>(bytes.size())) != 0 || ::fsync(descriptor) != 0)
        Raise("write", path);
}

// The file itself, never a link there: the caller resolved every link.
void WriteInPlace(const fs::path& file, const std::string& bytes)
{
    const Descriptor opened(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
    if (opened.get() < 0)
        Raise("write", file);
    WriteAll(opened.get(), bytes, file);
}

void WriteNewCopy(const fs::path& copy, const std::string& bytes)
{
    ::unlink(copy.c_str()); // a leftover is a copy already put back
    const Descriptor created(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (created.get() < 0)
        Raise("write", copy);
    WriteAll(created.get(), bytes, copy);
}

// The folder's entry of a new or removed name is on the disk too.
void FlushFolder(const fs::path& folder)
{
    const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.get() >= 0)
        ::fsync(opened.get());
}
} // namespace

fs::path RegistryFileBeforeWrite(const fs::path& file)
{
    return PathFromUtf8(PathToUtf8(fs::canonical(file)) + ".klem-before");
}

void WriteRegistryFile(const FileSystem& system, const fs::path& file, const std::string& text,
                       const std::string& oldText)
{
    const fs::path target = fs::canonical(file); // where Wine writes it
    struct stat status = {};
    if (::lstat(target.c_str(), &status) != 0)
        Raise("write", target);
    if (status.st_nlink <= 1)
    {
        ReplaceWithContent(system, target, text);
        return;
    }
    const fs::path copy = RegistryFileBeforeWrite(file);
    WriteNewCopy(copy, oldText);
    FlushFolder(copy.parent_path());
    WriteInPlace(target, text);
    if (::unlink(copy.c_str()) != 0)
        Raise("remove", copy);
    FlushFolder(copy.parent_path());
}

void RecoverRegistryFile(const fs::path& file)
{
    std::error_code unresolved;
    const fs::path target = fs::canonical(file, unresolved);
    if (unresolved)
        return; // no file to put back into: reading it says why
    const fs::path copy = RegistryFileBeforeWrite(target);
    struct stat status = {};
    if (::lstat(copy.c_str(), &status) != 0)
        return;
    const FileRead old = ReadRegularFile(copy, MaxCopyBytes);
    if (old.status != FileReadStatus::Read)
        throw fs::filesystem_error("read", copy, std::make_error_code(std::errc::io_error));
    WriteInPlace(target, std::string(old.bytes.begin(), old.bytes.end()));
    if (::unlink(copy.c_str()) != 0)
        Raise("remove", copy);
    FlushFolder(copy.parent_path());
}

} // namespace platform::posix

} // namespace engine
