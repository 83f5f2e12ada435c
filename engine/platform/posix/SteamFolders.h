#pragma once

#include <filesystem>
#include <vector>

namespace engine::platform::posix
{

// The folders of the Steam client below a Linux home folder that exist, in the
// order tried: ~/.steam/steam, ~/.local/share/Steam, the Flatpak's
// ~/.var/app/com.valvesoftware.Steam/.local/share/Steam, then the Snap's
// ~/snap/steam/common/.local/share/Steam. A folder that is the
// same directory as an earlier one (~/.steam/steam is usually a link) is dropped.
std::vector<std::filesystem::path> SteamFoldersInHome(const std::filesystem::path& home);

} // namespace engine::platform::posix
