#pragma once

#include <filesystem>
#include <vector>

#include "platform/Platform.h"

namespace engine
{

// The game's executables below its installation directory: TS4_x64.exe, and
// TS4_DX9_x64.exe, which runs the game in DirectX 9 mode.
std::vector<std::filesystem::path> GameExecutables(const std::filesystem::path& gameDirectory);

// Whether the game runs from gameDirectory. A running game holds the DLL the
// mod replaces, so neither procedure may start while it does.
bool IsGameRunning(const platform::Platform& system, const std::filesystem::path& gameDirectory);

// Whether Wine's server runs for the prefix the game runs in. It writes the
// prefix's registry back when it ends, over the change the procedures make
// to Wine's load order, so neither may start while it runs.
bool IsWineRunning(const platform::Platform& system);

} // namespace engine
