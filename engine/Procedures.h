#pragma once

#include <filesystem>

#include "InstallTables.h"

class InstallLogger;

// Installs the mod from the working directory; every failure ends up in the
// log. True when the installation ran to its end.
bool InstallMod(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                InstallFlags flags, InstallLogger* logger);

// Removes what InstallMod put in place; every failure ends up in the log.
// True when the removal ran to its end.
bool UninstallMod(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                  InstallFlags flags, InstallLogger* logger);
