#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/posix/Descriptor.h"

namespace engine::platform::posix
{

enum class FileReadStatus
{
    Read,
    CannotOpen,      // missing, no permission, ...
    NotARegularFile, // a directory, a pipe, a device, a socket
    TooLarge,        // more bytes than the caller accepts
    ReadError,       // an I/O error while reading
};

struct FileRead
{
    FileReadStatus status = FileReadStatus::CannotOpen;
    std::vector<std::uint8_t> bytes; // the whole content when status is Read
};

// The whole content of what file leads to, when that is a regular file of at
// most maxBytes. The file is opened without blocking (a pipe never waits for a
// writer) and judged by the opened descriptor, so a link to a pipe or a device
// is refused as that; a file that grows past maxBytes while it is read is too
// large. Never throws for a bad file.
inline FileRead ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes)
{
    const Descriptor opened(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!opened.valid())
        return {FileReadStatus::CannotOpen, {}};
    struct stat status = {};
    if (::fstat(opened.get(), &status) != 0)
        return {FileReadStatus::ReadError, {}};
    if (!S_ISREG(status.st_mode))
        return {FileReadStatus::NotARegularFile, {}};
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return {FileReadStatus::TooLarge, {}};

    // One byte of room past the size the file had, to see whether it grew.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t filled = 0;
    for (;;)
    {
        if (filled == bytes.size())
        {
            if (bytes.size() > maxBytes)
                return {FileReadStatus::TooLarge, {}};
            bytes.resize(std::min<std::uintmax_t>(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t count = ::read(opened.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {FileReadStatus::ReadError, {}};
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return {FileReadStatus::Read, std::move(bytes)};
}

} // namespace engine::platform::posix
