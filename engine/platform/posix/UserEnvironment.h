#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What the process's environment and the user database tell about the user
// it runs for.
namespace engine::platform::posix
{

// The value of the environment variable name; empty when it is unset (an
// empty value is returned as it is).
std::optional<std::string> EnvironmentVariable(const char* name);

// The home folder: $HOME when set and not empty, else the user database's
// for this process (as in a service or a cron job); empty when neither says.
std::filesystem::path HomeFolder();

// The prefix Wine itself uses when it is given none: $WINEPREFIX when set and
// not empty, else ~/.wine.
std::filesystem::path WineDefaultPrefix();

} // namespace engine::platform::posix
