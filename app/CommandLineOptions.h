#pragma once

#include <array>

// An option of the program's command line, beyond the toolkit's own
// (-h/--help, --verbose).
struct CommandLineOption
{
    const char* shortName; // "" when the option has none
    const char* longName;
    const char* valueName; // what the value is, as the help shows it; nullptr for a switch
    const char* description;
    bool unattendedOnly; // means something only with --unattended
};

// Every option, in the order the help lists them. The wizard's parser declares
// them all, so that its usage text lists them; an unattended run reads them
// itself (UnattendedCommandLine.h), without the toolkit.
extern const std::array<CommandLineOption, 9> CommandLineOptions;

// The one that starts a run without a window.
inline constexpr const char* UnattendedSwitch = "--unattended";
