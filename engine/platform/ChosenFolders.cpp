// The folders of ChosenFolders and where a path lies below them; the same on
// every system.
#include "platform/ChosenFolderPaths.h"
#include "platform/Platform.h"

#include <algorithm>

#include "PathText.h"

namespace fs = std::filesystem;

namespace platform
{
namespace
{
// The chosen folders of this thread, in the order they were given.
thread_local std::vector<fs::path> chosenFolders;
} // namespace

// Folders are stored normalised both here and in the thread's list, so the destructor finds them
// by equality. The list is per thread, so the object must be destroyed on the thread that made it.
ChosenFolders::ChosenFolders(std::vector<fs::path> folders) : m_folders(std::move(folders))
{
    for (auto& folder : m_folders)
    {
        folder = chosen::NormalPath(folder);
        chosenFolders.push_back(folder);
    }
}

ChosenFolders::~ChosenFolders()
{
    for (const auto& folder : m_folders)
    {
        chosenFolders.erase(std::find(chosenFolders.begin(), chosenFolders.end(), folder));
        // Another object may have chosen the same folder. Each adds its own entry, and what is
        // kept open is closed when the last one goes.
        if (std::find(chosenFolders.begin(), chosenFolders.end(), folder) == chosenFolders.end())
            chosen::ForgetOpenFolders(folder);
    }
}

// m_message is built from m_reason, so m_reason has to be declared before it in the class.
LinkOnTheWayError::LinkOnTheWayError(const char* operation, const fs::path& path, const fs::path& link)
    : fs::filesystem_error(operation, path, link, std::make_error_code(std::errc::too_many_symbolic_link_levels)),
      m_reason(Quote(link) + " is a link"),
      m_message(std::string("Unable to ") + operation + " " + Quote(path) + ": " + m_reason)
{
}

namespace chosen
{
fs::path NormalPath(const fs::path& path)
{
    const fs::path normal = path.lexically_normal();
    // "/a/x/../b/" normalises to "/a/b/", whose file name is empty, so its parent "/a/b" is taken.
    // A bare root has no file name either but is kept.
    return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
}

fs::path PathBelow::Prefix(std::size_t count) const
{
    // A count of 0 gives the chosen folder itself; count must not exceed the number of names.
    fs::path prefix = folder;
    for (std::size_t name = 0; name < count; ++name)
        prefix /= names[name];
    return prefix;
}

std::optional<PathBelow> Split(const fs::path& path)
{
    if (chosenFolders.empty())
        return std::nullopt;
    const fs::path normal = NormalPath(path);
    std::optional<PathBelow> innermost;
    for (const auto& folder : chosenFolders)
    {
        auto part = normal.begin();
        bool below = true;
        for (auto folderPart = folder.begin(); below && folderPart != folder.end(); ++folderPart, ++part)
            below = part != normal.end() && *part == *folderPart;
        // Reaching the end of the path here means it is the chosen folder itself, which is not
        // below it.
        if (!below || part == normal.end())
            continue;
        PathBelow split{folder, {}};
        for (; part != normal.end(); ++part)
            if (!part->empty())
                split.names.push_back(*part);
        // Fewest names left means the deepest folder: with /a and /a/b chosen, /a/b/c leaves two
        // names and one, so /a/b wins.
        if (!innermost || split.names.size() < innermost->names.size())
            innermost = std::move(split);
    }
    return innermost;
}
} // namespace chosen
} // namespace platform
