#pragma once

#include <memory>

#include "platform/Platform.h"

// The system's own platform, for the tests that ask the real system: made
// once, the first time a test asks for it, and handed to what they test.
inline const platform::Platform& SystemPlatform()
{
    static const std::unique_ptr<platform::Platform> native = platform::CreateNativePlatform();
    return *native;
}
