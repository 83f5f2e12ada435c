#pragma once

#include <filesystem>

// Runs a test inside a folder, as the installer is run inside its payload
// folder; the working directory before is restored when it ends.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::filesystem::path& directory) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(directory);
    }
    ~WorkingDirectory() { std::filesystem::current_path(m_previous); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path m_previous;
};
