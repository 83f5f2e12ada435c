#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform.h"

// The native platform, made from the environment as it is now, with Direct3D
// 11 answering direct3DAnswer and no program running: a sandbox's platform
// for a Wine prefix that the test lays out itself (WINEPREFIX names it).
std::unique_ptr<engine::platform::Platform> SandboxPlatform(std::int32_t direct3DAnswer);
