#pragma once

#include <memory>

#include "platform/Platform.h"

// The system's own platform, for the tests that ask the real system: made
// once, the first time a test asks for it, and handed to what they test.
inline const engine::platform::Platform& SystemPlatform()
{
    static const std::unique_ptr<engine::platform::Platform> native = engine::platform::CreateNativePlatform();
    return *native;
}
