// The host's answers off Windows, as the POSIX platform gives them.
#include "platform/WineHost.h"

#include "platform/posix/PosixPlatform.h"
#include "platform/posix/SteamFolders.h"
#include "platform/posix/UserEnvironment.h"

namespace engine::platform
{

std::optional<std::string> HostEnvironmentVariable(const char* name)
{
    return posix::EnvironmentVariable(name);
}

std::filesystem::path HostHomeFolder()
{
    return posix::HomeFolder();
}

std::vector<std::filesystem::path> SteamFoldersInHome(const std::filesystem::path& home)
{
    return posix::SteamFoldersInHome(home);
}

std::unique_ptr<Platform> CreateWinePrefixPlatform(const std::filesystem::path& prefixFolder)
{
    return CreatePosixPlatform(prefixFolder);
}

} // namespace engine::platform
