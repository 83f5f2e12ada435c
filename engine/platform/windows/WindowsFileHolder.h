#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform
{
// The name of a program other than this one that holds one of files open, as
// Windows' Restart Manager tells it (UTF-8); empty when it names none, which
// is also its answer where it is not implemented (Wine).
std::optional<std::string> ProgramHoldingFiles(const std::vector<std::filesystem::path>& files);
} // namespace engine::platform
