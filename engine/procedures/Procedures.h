#pragma once

#include <cstdint>
#include <filesystem>

#include "base/BitFlags.h"
#include "files/FileOperations.h"
#include "platform/Platform.h"

namespace engine
{

class InstallLogger;
class RunControl;

// Flag word of the two procedures.
enum class InstallFlags : std::int32_t
{
    None = 0,
    Simulate = 1,
    ModifyConfiguration = 4,
};
KLEM_BIT_FLAGS(InstallFlags)

// The file operations' flag word that carries only the Simulate bit of flags.
FileOpFlags SimulateBitOf(InstallFlags flags);

// What a front-end asks of a procedure: the two folders it works on, the
// folder that holds the payload (where the installer was started), and how.
struct RunRequest
{
    std::filesystem::path gameDirectory;
    std::filesystem::path documentsDirectory;
    std::filesystem::path payloadDirectory;
    InstallFlags flags = InstallFlags::None;
};

// Each procedure asks system, the platform of the run's Wine prefix, about
// everything outside itself, and tells log every step and failure.

// Installs the mod from the request's payload; every failure ends up in the
// log. True when the installation ran to its end.
bool InstallMod(const platform::Platform& system, const RunRequest& request, InstallLogger& log);
// The same, told by control how far it has come and stopped at the next
// safe point when asked: a stopped installation puts back what it changed
// and is not complete (false).
bool InstallMod(const platform::Platform& system, const RunRequest& request, InstallLogger& log, RunControl& control);

// Removes what InstallMod put in place; every failure ends up in the log.
// True when the removal ran to its end.
bool UninstallMod(const platform::Platform& system, const RunRequest& request, InstallLogger& log);
// The same under control: a stopped uninstallation keeps what it removed, and
// the next one removes the rest.
bool UninstallMod(const platform::Platform& system, const RunRequest& request, InstallLogger& log, RunControl& control);

} // namespace engine
