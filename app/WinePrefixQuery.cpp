// Tells a script which Wine prefix the installer works in on this machine,
// and whether the game is installed there, by the installer's own rules, so
// that no script has to guess them again.
//
//   klem_wine_prefix
//
// Prints the prefix a run settles on when no folder is given: the first of
// $WINEPREFIX, Steam's Proton prefix of the game and the launchers' prefixes
// (Heroic, Lutris, Bottles) that holds the game; without one $WINEPREFIX,
// else a Steam prefix of the game, else ~/.wine. Then, on standard error, what
// the installer's log would say about the choice. The exit status is 0 when
// the installer finds the game there and 1 when it does not.

#include <exception>
#include <iostream>

#include "base/PathText.h"
#include "game/GameLocations.h"
#include "procedures/WinePrefixOfRun.h"

int main()
{
    const auto native = engine::platform::CreateNativePlatform();
    engine::WinePrefixOfRun prefix(*native);
    prefix.FollowGame(std::nullopt);
    std::cout << engine::PathToUtf8(prefix.Folder().value_or(std::filesystem::path())) << '\n';
    for (const std::string& note : prefix.Notes())
        std::cerr << "klem_wine_prefix: " << note << '\n';
    try
    {
        return engine::FindGameDirectory(prefix.RunPlatform()) ? 0 : 1;
    }
    catch (const std::exception& failure)
    {
        std::cerr << "klem_wine_prefix: " << failure.what() << '\n';
        return 1;
    }
}
