#include "platform/Platform.h"

namespace platform
{
namespace
{
std::unique_ptr<Platform>& Installed()
{
    static std::unique_ptr<Platform> installed = CreateNativePlatform();
    return installed;
}
} // namespace

bool Platform::IsLink(const std::filesystem::path& path) const
{
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path));
}

bool Platform::Exists(const std::filesystem::path& path) const
{
    return std::filesystem::exists(std::filesystem::status(path));
}

bool Platform::RemoveFile(const std::filesystem::path& path) const
{
    return std::filesystem::remove(path);
}

const Platform& CurrentPlatform()
{
    return *Installed();
}

std::unique_ptr<Platform> ReplacePlatform(std::unique_ptr<Platform> replacement)
{
    std::swap(Installed(), replacement);
    return replacement;
}

} // namespace platform
