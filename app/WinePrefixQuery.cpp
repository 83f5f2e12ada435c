// Tells a script which Wine prefix the installer reads on this machine, and
// whether the game is installed there, by the installer's own rules, so that
// no script has to guess them again.
//
//   klem_wine_prefix
//
// Prints the prefix: $WINEPREFIX when set, else Steam's Proton prefix of the
// game, else ~/.wine. The exit status is 0 when the installer finds the game
// there and 1 when it does not.

#include <exception>
#include <iostream>

#include "GameLocations.h"
#include "PathText.h"
#include "WinePrefixChoice.h"

int main()
{
    std::cout << PathToUtf8(ChooseWinePrefixForThisProcess()) << '\n';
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
