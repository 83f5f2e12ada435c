#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What an unattended run was asked to do.
struct UnattendedSettings
{
    enum class Mode
    {
        Install,
        Uninstall,
    };

    Mode mode = Mode::Install;
    bool simulate = false;
    std::optional<std::filesystem::path> gameDirectory;      // else detected
    std::optional<std::filesystem::path> documentsDirectory; // else detected
    bool keepOptions = false;
    bool yes = false;
    std::optional<std::filesystem::path> logFile;
};

// The command line of an unattended run, read: a run, a request for help, or
// what is wrong with it.
struct UnattendedCommand
{
    enum class Kind
    {
        Run,
        Help,
        Error,
    };

    Kind kind = Kind::Error;
    UnattendedSettings settings; // for a run
    std::string error;           // for an error: one line saying what is wrong
};

// Whether arguments (those after the program's name) ask for a run without a
// window: --unattended stands among them, before any "--" that ends the options.
bool IsUnattendedRun(const std::vector<std::string>& arguments);

// Reads the arguments (UTF-8) with the syntax the wizard's parser accepts:
// "--name value", "--name=value", "-m value", "-m=value", switches alone.
UnattendedCommand ParseUnattendedCommandLine(const std::vector<std::string>& arguments);

// What --help prints in an unattended run: every option of the program.
std::string UnattendedHelp();
