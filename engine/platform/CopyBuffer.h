#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine::platform
{
// The buffer for copying a file of size bytes: the whole file when it is
// small (a buffer filled and not used costs as much as the copy of a small
// file), otherwise a size that takes a large file in a handful of calls.
inline std::size_t CopyBufferBytes(std::int64_t size)
{
    constexpr std::int64_t largest = 256 * 1024;
    return static_cast<std::size_t>(std::clamp<std::int64_t>(size, 1, largest));
}
} // namespace engine::platform
