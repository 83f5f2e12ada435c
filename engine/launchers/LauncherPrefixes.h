#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace engine
{

// The Wine prefixes that the game launchers of Linux record, where players of
// the EA app's or the Epic store's release of the game have it:
// - Heroic keeps one settings file per game, GamesConfig/<appName>.json, whose
//   member for the game names its "winePrefix" (with a Proton build the Wine
//   prefix is its pfx/ folder);
// - Lutris keeps one YAML file per game below games/, whose "game:" section
//   names the "prefix:";
// - Bottles makes each bottle a prefix of its own below bottles/.
// Files are read through the seam's file operations the caller gives; a
// missing, unreadable, oversized or malformed file names no prefix. Nothing
// here tells whether a prefix holds the game. These launchers are Linux
// programs: this is built for the native Linux program alone, with the JSON
// and YAML libraries of the system (engine/CMakeLists.txt), never for Windows.

// The largest settings file read; the launchers write a few kilobytes.
inline constexpr std::uintmax_t LauncherSettingsMaxBytes = 1 << 20;

// The prefixes a Heroic game settings file names, absolute paths only, in the
// order of its members.
std::vector<std::filesystem::path> HeroicGamePrefixes(std::string_view json);

// The prefix of a Lutris game settings file, as written: the scalar value of
// the key "prefix" in the mapping that is the value of the top-level key
// "game", read as YAML (yaml-cpp) in any of its forms: block or flow, plain,
// quoted or block scalars, with tags, anchors and comments. Text longer than
// LauncherSettingsMaxBytes, text that is no YAML, and a value that is null,
// not a scalar, or holds NUL or a line break name nothing.
std::optional<std::filesystem::path> LutrisGamePrefix(std::string_view yaml);

struct LauncherPrefix
{
    std::filesystem::path folder;
    const char* launcher; // "Heroic", "Lutris", "Bottles"
};

// Every prefix the launchers below home record, in this order: Heroic's
// (~/.config/heroic, then its Flatpak's), Lutris' (~/.config/lutris,
// ~/.local/share/lutris, then its Flatpak's), the bottles of Bottles (native,
// then Flatpak); within a folder by file name. A Lutris path that starts with
// "~/" is taken below home; other relative paths are dropped.
std::vector<LauncherPrefix> LauncherPrefixes(const platform::FileSystem& files, const std::filesystem::path& home);

} // namespace engine
