// The file-system operations that are the same on every system; each
// system's own are in WindowsFiles.cpp and PosixFiles.cpp.
#include "platform/Platform.h"
#include "platform/RunFolders.h"

#include <utility>

namespace engine
{

namespace fs = std::filesystem;

namespace platform
{
const RunFolders& FileSystem::Folders() const
{
    return RunFolders::None();
}

std::vector<fs::path> FileSystem::FolderEntries(const RunFolders& run, const fs::path& path) const
{
    std::vector<fs::path> names;
    for (auto& entry : FolderListing(run, path))
        names.push_back(std::move(entry.name));
    return names;
}

} // namespace platform

} // namespace engine
