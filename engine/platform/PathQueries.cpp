// The questions about where a whole path leads, the same on every system:
// the standard library asks the system as it resolves a path.
#include "platform/Platform.h"

#include <system_error>

namespace engine::platform
{

namespace fs = std::filesystem;

std::optional<bool> FileSystem::SameEntry(const fs::path& one, const fs::path& other) const
{
    std::error_code error;
    const bool same = fs::equivalent(one, other, error);
    if (error)
        return std::nullopt;
    return same;
}

bool FileSystem::IsSameFolder(const fs::path& one, const fs::path& other) const
{
    if (const auto same = SameEntry(one, other))
        return *same;
    const auto normal = [](const fs::path& path) {
        fs::path result = path.lexically_normal();
        return result.filename().empty() ? result.parent_path() : result;
    };
    return normal(one) == normal(other);
}

std::optional<fs::path> FileSystem::ResolvedPath(const fs::path& path) const
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return std::nullopt;
    return resolved;
}

bool FileSystem::LeadsToFolder(const fs::path& path) const
{
    return fs::is_directory(fs::status(path));
}

fs::path WorkingFolder()
{
    return fs::current_path();
}

} // namespace engine::platform
