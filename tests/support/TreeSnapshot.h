#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "TempDir.h"

// A path as messages show it.
inline std::string Text(const std::filesystem::path& path)
{
    return path.u8string();
}

// Every entry below root by relative path: a file with its content, a directory as "<dir>".
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        entries[std::filesystem::relative(entry.path(), root).generic_u8string()] =
            entry.is_directory() ? "<dir>" : ReadFile(entry.path());
    return entries;
}
