#pragma once

#include <filesystem>
#include <string_view>

#include "files/FileOperations.h"
#include "platform/Platform.h"

namespace engine
{

class InstallLogger;

inline constexpr std::string_view CompanionSettingsFileName = "Companion.ini";
inline constexpr std::string_view ForcedDx9Pattern = "forcedx9 = ";

// Writes Companion.ini into directory, telling the companion program where the
// game is installed, in the form a Windows program on this machine reads it.
void WriteCompanionSettings(const platform::Platform& system, const std::filesystem::path& directory,
                            const std::filesystem::path& gameDirectory, FileOpFlags flags, InstallLogger* logger);

// Sets the game's "forcedx9 = " option to 0, keeping a backup first; every other
// byte stays as it was. The file is replaced whole, through its link when it is
// one. True when the file was changed.
bool ModifyGameOptions(const platform::FileSystem& system, const std::filesystem::path& optionsFile, FileOpFlags flags,
                       InstallLogger* logger);

} // namespace engine
