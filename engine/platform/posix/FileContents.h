#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace platform::posix
{

// The whole content of file, or nothing when it cannot be opened or read (a
// directory, no permission, an I/O error). Never throws for a bad file:
// istream::read turns the stream buffer's read errors into badbit.
inline std::optional<std::string> ReadFileContents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string contents;
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        contents.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    return contents;
}

} // namespace platform::posix
