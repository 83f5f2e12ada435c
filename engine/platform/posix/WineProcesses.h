#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/WinePrefix.h"

// The programs that Wine runs on this machine, read from the process table
// under /proc.
namespace engine::platform::posix
{

// The host paths of the programs that run from a file named one of fileNames
// (names compared without case, as Windows compares them), as procRoot (/proc,
// or a tree shaped like it) tells.
//
// Wine leaves the program's path as the first argument of the process's
// command line, as it was given: a Windows path, a host path, or a name
// relative to the working folder. It also maps the program's file into the
// process, so the process's memory map names its host path exactly; that is
// taken where the process may be read (a process of the same user). Otherwise
// the first argument stands, a Windows path taken through the process's own
// prefix (its WINEPREFIX, else ~/.wine below its HOME) or, when its
// environment cannot be read, through defaultPrefix.
std::vector<std::filesystem::path> RunningProgramPaths(const std::filesystem::path& procRoot,
                                                       const std::vector<std::string>& fileNames,
                                                       const WinePrefix& defaultPrefix);

// Whether a Wine server runs for the prefix folder, as procRoot (/proc, or a
// tree shaped like it) tells. Wine's server works in a folder of its own named
// after the prefix folder's device and inode ("server-<device>-<inode>" in
// hex, below a folder such as /tmp/wine-XXXXXX), so a process working in a
// folder of that name serves the prefix. Processes of other users, whose
// working folder cannot be read, serve no prefix of this user.
bool IsWineServerRunning(const std::filesystem::path& procRoot, const std::filesystem::path& prefix);

// The name of the folder Wine's server for prefix works in; empty when the
// prefix folder cannot be seen.
std::string WineServerFolderName(const std::filesystem::path& prefix);

// Whether a and b are the same file: the same device and inode when both
// exist, else the same path once "." and ".." are resolved.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace engine::platform::posix
