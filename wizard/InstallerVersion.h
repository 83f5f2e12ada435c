#pragma once

#include <cstdint>

// The installer's own version, shown on the welcome page.
namespace InstallerVersion
{
constexpr std::uint8_t Major = 1;
constexpr std::uint8_t Minor = 3;
} // namespace InstallerVersion
