#pragma once

// Ends the process the way the application's Exit() does without a main loop
// (with status -1); without an application object, exits with that status.
void EndProcess();
