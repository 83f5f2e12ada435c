#pragma once

#include <filesystem>
#include <memory>

#include "platform/Platform.h"

namespace engine::platform
{

// The platform off Windows, for a game that runs in the Wine or Proton prefix
// at prefixFolder: Windows' answers (the registry, the drives, the documents
// and system folders, Wine's load orders and server) are read from that
// prefix, the rest (the Steam folders below the home folder, the locale, the
// running programs, loading a DLL) from this system. The prefix is handed in,
// never looked for here: which prefix holds the game is for the caller to know.
std::unique_ptr<Platform> CreatePosixPlatform(std::filesystem::path prefixFolder);

} // namespace engine::platform
