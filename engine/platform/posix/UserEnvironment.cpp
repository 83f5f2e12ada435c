/*
 * Takes the user's folders from the environment, falling back to the user database for home and to
 * home for the prefix.
 */
#include "platform/posix/UserEnvironment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "base/PathText.h"

namespace engine::platform::posix
{

std::optional<std::string> EnvironmentVariable(const char* name)
{
    const char* const value = std::getenv(name);
    if (!value)
        return std::nullopt;
    // Copied because a later setenv may invalidate the pointer getenv returned.
    return std::string(value);
}

std::filesystem::path HomeFolder()
{
    if (const auto home = EnvironmentVariable("HOME"); home && !home->empty())
        return PathFromUtf8(*home);
    const passwd* const entry = getpwuid(getuid());
    return entry && entry->pw_dir ? std::filesystem::path(entry->pw_dir) : std::filesystem::path();
}

std::filesystem::path WineDefaultPrefix()
{
    if (const auto prefix = EnvironmentVariable("WINEPREFIX"); prefix && !prefix->empty())
        return PathFromUtf8(*prefix);
    // An empty home folder leaves the relative path ".wine" here.
    return HomeFolder() / ".wine";
}

} // namespace engine::platform::posix
