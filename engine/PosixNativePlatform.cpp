// The platform this program was built for, off Windows. It is made here,
// above the seam, because it answers from the Wine prefix the game runs in,
// and only the engine knows the game well enough to choose that prefix; the
// POSIX platform is handed the folder.

#include "WinePrefixChoice.h"
#include "platform/PosixPlatform.h"

std::unique_ptr<platform::Platform> platform::CreateNativePlatform()
{
    return CreatePosixPlatform(ChooseWinePrefixForThisProcess());
}
