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

std::uint64_t generation = 0;
} // namespace

const Platform& CurrentPlatform()
{
    return *Installed();
}

std::unique_ptr<Platform> ReplacePlatform(std::unique_ptr<Platform> replacement)
{
    std::swap(Installed(), replacement);
    ++generation;
    return replacement;
}

std::uint64_t PlatformGeneration()
{
    return generation;
}

} // namespace platform
