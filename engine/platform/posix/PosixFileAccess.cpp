// Whether a file may be written, as a Windows program would be told: a file
// without any write permission is read-only even for root, as the read-only
// attribute holds even for an administrator.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Platform.h"

namespace engine::platform
{

bool FileSystem::IsWritableFile(const std::filesystem::path& path) const
{
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        return false;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return access(path.c_str(), W_OK) == 0;
}

} // namespace engine::platform
