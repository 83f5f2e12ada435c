// Tells a script which Wine prefix the installer reads on this machine, and
// whether the game is installed there, by the installer's own rules, so that
// no script has to guess them again.
//
//   klem_wine_prefix
//
// Prints the prefix: $WINEPREFIX when set, else Steam's Proton prefix of the
// game, else ~/.wine. The exit status is 0 when the installer finds the game
// there and 1 when it does not.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "GameLocations.h"
#include "PathText.h"
#include "platform/posix/WinePrefix.h"

namespace
{
std::optional<std::string> Environment(const char* name)
{
    const char* const value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The home folder as the platform layer takes it: $HOME, else the user database's.
std::filesystem::path HomeFolder()
{
    if (const auto home = Environment("HOME"); home && !home->empty())
        return PathFromUtf8(*home);
    const passwd* const entry = getpwuid(getuid());
    return entry && entry->pw_dir ? std::filesystem::path(entry->pw_dir) : std::filesystem::path();
}
} // namespace

int main()
{
    std::cout << PathToUtf8(platform::posix::SelectWinePrefix(Environment("WINEPREFIX"), HomeFolder())) << '\n';
    try
    {
        return FindGameDirectory() ? 0 : 1;
    }
    catch (const std::exception& failure)
    {
        std::cerr << "klem_wine_prefix: " << failure.what() << '\n';
        return 1;
    }
}
