#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace engine
{

class InstallLogger;

// The launch options Steam keeps for a game can keep Wine from loading the
// mod's d3d11.dll even where the prefix's load order is set: Proton given
// PROTON_USE_WINED3D=1 loads Wine's own, and WINEDLLOVERRIDES in the
// environment wins over the registry.

// The launch options of appId in the text of a Steam account's
// config/localconfig.vdf (its "apps" block names each app's "LaunchOptions");
// empty when the text is malformed or holds none.
std::optional<std::string> LaunchOptionsOf(std::string_view localConfigText, const std::string& appId);

// What in launch options keeps the mod's d3d11.dll from loading, each as it is
// written: PROTON_USE_WINED3D set to anything but 0, and a WINEDLLOVERRIDES
// that makes d3d11 built-in first or disabled. Only the environment given
// before %command% counts; without %command% Steam hands the options to the
// game as arguments.
std::vector<std::string> OptionsKeepingModOut(std::string_view launchOptions);

// Warns about each such option in the launch options of every Steam account
// that plays the game, when gameDirectory is the game's folder in a Steam
// library. Files that are missing, unreadable or malformed say nothing.
void WarnAboutLaunchOptions(const platform::Platform& system, const std::filesystem::path& gameDirectory,
                            InstallLogger* logger);

} // namespace engine
