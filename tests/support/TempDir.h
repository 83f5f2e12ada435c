/*
 * Gives a test a real directory of its own, plus helpers that write and read whole files. The
 * constructor claims a new random name; the destructor first gives the owner full permissions
 * back, then deletes the tree, ignoring errors. Both helpers use binary mode, so line endings come
 * back exactly as written.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

// A fresh directory below the system's temporary directory, removed with all
// its contents when the object goes.
class TempDir
{
public:
    TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
    explicit TempDir(const std::filesystem::path& base)
    {
        std::random_device entropy;
        // create_directory returns false when the directory already exists, so a clash draws
        // another number instead of sharing it; a real failure, such as a missing base, throws and
        // ends the loop.
        do
            m_path = base / ("klem-test-" + std::to_string(entropy()));
        while (!std::filesystem::create_directory(m_path));
    }
    ~TempDir()
    {
        std::error_code ignored;
        MakeWritable(m_path);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return m_path / relative; }

private:
    // A test may have taken write permission away from something inside.
    static void MakeWritable(const std::filesystem::path& root)
    {
        std::error_code ignored;
        // The root comes first, because it cannot be listed without its own permissions.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        // Each directory gets its permissions before the increment descends into it. Symlinks are
        // left out because permissions follows them and would change targets outside the tree.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (!it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
    }

    std::filesystem::path m_path;
};

// Writes content to file, creating its parent directories.
inline void WriteFile(const std::filesystem::path& file, const std::string& content)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
