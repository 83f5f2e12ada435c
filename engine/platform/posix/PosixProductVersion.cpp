// The product a DLL names in its version resource, read with the bounded PE
// reader: the same answer a Windows program gets from the version functions.
#include "platform/Platform.h"
#include "platform/posix/FileContents.h"
#include "platform/posix/PeImage.h"
#include "platform/posix/VersionInfo.h"

namespace engine::platform
{

std::optional<ProductVersion> FileSystem::ReadProductVersion(const std::filesystem::path& path) const
{
    auto read = posix::ReadRegularFile(path, posix::MaxPeFileBytes);
    if (read.status != posix::FileReadStatus::Read)
        return std::nullopt;
    const auto dll = posix::ParsePeDll(std::move(read.bytes));
    if (!dll)
        return std::nullopt;
    const auto resource = dll->VersionResource();
    if (!resource)
        return std::nullopt;
    return posix::ProductOfVersionResource(*resource);
}

} // namespace engine::platform
