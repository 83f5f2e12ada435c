#pragma once

#include <filesystem>

#include "FileOperations.h"

class InstallLogger;

extern const std::filesystem::path CompanionSettingsFileName;
extern const std::string ForcedDx9Pattern;

// Writes Companion.ini into directory, telling the companion program where the
// game is installed.
void WriteCompanionSettings(const std::filesystem::path& directory, const std::filesystem::path& gameDirectory,
                            FileOpFlags flags, InstallLogger* logger);

// Sets the game's "forcedx9 = " option to 0 in place, keeping a backup first.
// True when the file was changed.
bool ModifyGameOptions(const std::filesystem::path& optionsFile, FileOpFlags flags, InstallLogger* logger);
