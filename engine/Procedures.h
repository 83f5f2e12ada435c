#pragma once

#include <cstdint>
#include <filesystem>

#include "BitFlags.h"
#include "FileOperations.h"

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

// Installs the mod from the working directory; every failure ends up in the
// log. True when the installation ran to its end.
bool InstallMod(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                InstallFlags flags, InstallLogger* logger);
// The same, told by control how far it has come and stopped at the next
// safe point when asked: a stopped installation puts back what it changed
// and is not complete (false).
bool InstallMod(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                InstallFlags flags, InstallLogger* logger, RunControl& control);

// Removes what InstallMod put in place; every failure ends up in the log.
// True when the removal ran to its end.
bool UninstallMod(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                  InstallFlags flags, InstallLogger* logger);
// The same under control: a stopped uninstallation keeps what it removed, and
// the next one removes the rest.
bool UninstallMod(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                  InstallFlags flags, InstallLogger* logger, RunControl& control);
