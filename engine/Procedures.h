#pragma once

#include <cstdint>
#include <filesystem>

#include "BitFlags.h"
#include "FileOperations.h"

class InstallLogger;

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

// Removes what InstallMod put in place; every failure ends up in the log.
// True when the removal ran to its end.
bool UninstallMod(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                  InstallFlags flags, InstallLogger* logger);
