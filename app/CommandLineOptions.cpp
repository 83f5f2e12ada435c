/*
 * Holds the single table of options that both kinds of run read: the wizard declares its rows to
 * the toolkit's parser, while an unattended run looks names up in it and builds its help from it.
 */
#include "CommandLineOptions.h"

// A new row needs the array size raised here and in the header. It also needs a branch in Apply
// (UnattendedCommandLine.cpp) if an unattended run is to act on it: a name without one is accepted
// there and changes nothing.
const std::array<CommandLineOption, 9> CommandLineOptions{{
    {"m", "mode", "install|uninstall", "Choose the mode the installer runs in.", false},
    {"s", "simulate", nullptr, "Do a simulated run of the (un)installation.", false},
    {"", "lang", "CODE",
     "Show the windows in this language instead of the user's interface language (en: English). The log stays "
     "English.",
     false},
    {"", "unattended", nullptr,
     "Install or uninstall without a window, as --mode says (required). The log goes to standard output; the exit "
     "status is 0 when the procedure completed, 1 when it failed or stopped, 2 for bad usage or a directory that "
     "could not be found.",
     true},
    {"", "game-dir", "DIR", "With --unattended: the Sims 4 installation directory, instead of the one detected.",
     true},
    {"", "documents-dir", "DIR", "With --unattended: the Sims 4 documents directory, instead of the one detected.",
     true},
    {"", "keep-options", nullptr,
     "With --unattended: leave the game's Options.ini untouched (by default it is edited, as the wizard's ticked "
     "box does).",
     true},
    {"", "yes", nullptr,
     "With --unattended: go on where the wizard would ask (no Direct3D 11, a given directory that does not look "
     "right); without it the run stops there. A running game stops the run in any case.",
     true},
    {"", "log", "FILE", "With --unattended: also write the log to FILE, as the log panel saves it.", true},
}};
