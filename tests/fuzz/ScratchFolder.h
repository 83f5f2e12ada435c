#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder for the whole run of a fuzz target, removed when the program
// ends. It lies in /dev/shm where that exists: the engine makes the files it
// writes durable, and a memory file system answers that at once.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
    {
        std::error_code unavailable;
        const auto base = std::filesystem::is_directory("/dev/shm", unavailable)
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        std::string pattern = (base / (name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::filesystem::filesystem_error("Unable to make a scratch folder", base,
                                                    std::error_code(errno, std::generic_category()));
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
