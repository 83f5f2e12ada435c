#pragma once

#include <filesystem>
#include <string>

namespace engine
{

// Narrow text that becomes a path, or that a path is turned into, is UTF-8.
std::string PathToUtf8(const std::filesystem::path& path);
std::filesystem::path PathFromUtf8(const std::string& text);

// The path in double quotes, as the log names a file.
std::string Quote(const std::filesystem::path& path);

} // namespace engine
