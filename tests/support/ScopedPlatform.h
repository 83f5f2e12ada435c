#pragma once

#include <memory>

#include "platform/Platform.h"

// Puts a platform in charge for the life of the object, then puts back the one
// it replaced. Every fixture that swaps platforms does it through this class.
class ScopedPlatform
{
public:
    explicit ScopedPlatform(std::unique_ptr<platform::Platform> replacement)
        : m_previous(platform::ReplacePlatform(std::move(replacement)))
    {
    }
    ~ScopedPlatform() { platform::ReplacePlatform(std::move(m_previous)); }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    std::unique_ptr<platform::Platform> m_previous;
};
