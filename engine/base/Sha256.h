#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine
{

// SHA-256 (FIPS 180-4), fed in pieces of any size. The install record names
// the files it keeps by this digest, so that a file that changed is told from
// the one that was kept.
class Sha256
{
public:
    Sha256();

    void Update(const void* data, std::size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }

    // The digest of everything fed so far; the object is spent afterwards.
    std::array<std::uint8_t, 32> Finish();

private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_blockUsed = 0;
    std::uint64_t m_totalBytes = 0;
};

// The digest of bytes as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// Whether text is written as Sha256Hex writes a digest.
bool IsSha256Hex(std::string_view text);

} // namespace engine
