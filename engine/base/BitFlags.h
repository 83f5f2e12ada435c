#pragma once

#include <type_traits>

namespace engine
{

// Bitwise operators for flag enumerations that opt in with KLEM_BIT_FLAGS.
#define KLEM_BIT_FLAGS(Enum)                                                                   \
    constexpr Enum operator|(Enum a, Enum b)                                                   \
    {                                                                                          \
        using Word = std::underlying_type_t<Enum>;                                             \
        return static_cast<Enum>(static_cast<Word>(a) | static_cast<Word>(b));                 \
    }                                                                                          \
    constexpr Enum operator&(Enum a, Enum b)                                                   \
    {                                                                                          \
        using Word = std::underlying_type_t<Enum>;                                             \
        return static_cast<Enum>(static_cast<Word>(a) & static_cast<Word>(b));                 \
    }                                                                                          \
    constexpr bool HasFlag(Enum word, Enum flag) { return (word & flag) == flag; }

} // namespace engine
