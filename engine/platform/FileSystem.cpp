// The file-system operations that are the same on every system, written once
// over the system's own folder handle; each system's own are in
// WindowsFiles.cpp and PosixFiles.cpp.
#include "platform/OpenFoldersOfThread.h"
#include "platform/Platform.h"

#include <utility>

namespace engine
{

namespace fs = std::filesystem;

namespace platform
{
namespace
{
// The folders opened below the chosen folders (and the chosen folders
// themselves); see ChosenFolders. The bound keeps the handles few however deep
// the folders go.
constexpr std::size_t MostOpenFolders = 64;
// This thread's, while it has chosen folders (MakeOpenFoldersOfThisThread).
thread_local chosen::OpenFolders* openFolders = nullptr;
} // namespace

std::vector<fs::path> FileSystem::FolderEntries(const fs::path& path) const
{
    std::vector<fs::path> names;
    for (auto& entry : FolderListing(path))
        names.push_back(std::move(entry.name));
    return names;
}

namespace chosen
{
OpenFolders* OpenFoldersOfThisThread()
{
    return openFolders;
}

void ForgetOpenFolders(const fs::path& path)
{
    if (openFolders != nullptr)
        openFolders->ForgetFolderAndBelow(path);
}

void KeepOpenFoldersAtMost(std::size_t count)
{
    if (openFolders != nullptr)
        openFolders->Limit(count);
}

std::shared_ptr<void> MakeOpenFoldersOfThisThread()
{
    return MakeTableOfThisThread(openFolders, MostOpenFolders);
}
} // namespace chosen

} // namespace platform

} // namespace engine
