#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Off Windows, where the game lives in a Wine or Proton prefix, what the host
// tells of the user (the prefixes are found from the environment, the home
// folder and Steam's folders in it), and the platform of a prefix found so.
namespace engine::platform
{

// The value of the environment variable name; empty when it is unset (an
// empty value is returned as it is).
std::optional<std::string> HostEnvironmentVariable(const char* name);

// The home folder: $HOME when set and not empty, else the user database's.
std::filesystem::path HostHomeFolder();

// The Steam client's folders in home that exist, each once.
std::vector<std::filesystem::path> SteamFoldersInHome(const std::filesystem::path& home);

// The platform that answers from the prefix at prefixFolder.
std::unique_ptr<Platform> CreateWinePrefixPlatform(const std::filesystem::path& prefixFolder);

} // namespace engine::platform
