/*
 * Ends the process through the application object if one exists.
 */
#include "EndProcess.h"

#include <cstdlib>

#include <wx/app.h>

void EndProcess()
{
    if (wxAppConsole* const app = wxAppConsole::GetInstance())
        app->Exit();
    else
        std::exit(-1);
}
