#include "PayloadCheck.h"

#include <vector>

#include "InstallLogger.h"
#include "InstallTables.h"
#include "PathText.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace
{
// The names in folder; a folder that cannot be read is said in the words of
// every other failure to read, not the library's.
std::vector<fs::path> ChildrenOf(const fs::path& folder)
{
    std::vector<fs::path> names;
    try
    {
        for (const auto& child : fs::directory_iterator(folder))
            names.push_back(child.path().filename());
    }
    catch (const fs::filesystem_error& failure)
    {
        throw InstallError("Unable to read " + Quote(folder) + ": " + failure.code().message());
    }
    return names;
}

// Walks entry and, for a folder, everything below it, without following links.
void CheckEntry(const fs::path& entry)
{
    switch (platform::CurrentPlatform().KindOf(entry))
    {
    case platform::EntryKind::Missing:
        throw InstallError("Unable to install: the payload has no " + Quote(entry));
    case platform::EntryKind::Link:
        throw InstallError("Unable to install: " + Quote(entry) + " in the payload is a link");
    case platform::EntryKind::Other:
        throw InstallError("Unable to install: " + Quote(entry) + " in the payload is not a file or a folder");
    case platform::EntryKind::File:
        return;
    case platform::EntryKind::Directory:
        for (const fs::path& child : ChildrenOf(entry))
            CheckEntry(entry / child);
        return;
    }
}

template <std::size_t Rows> void CheckTable(const fs::path& directory, const FileTable<Rows>& table)
{
    for (const auto& row : table)
    {
        if (HasFlag(row.flags, FileOpFlags::SkipCopy))
            continue; // the row works on the destination only
        const fs::path entry = directory / row.path;
        if (HasFlag(row.flags, FileOpFlags::Optional) &&
            platform::CurrentPlatform().KindOf(entry) == platform::EntryKind::Missing)
            continue;
        CheckEntry(entry);
    }
}
} // namespace

void CheckPayload(const fs::path& directory)
{
    CheckTable(directory, GameBinFiles);
    CheckTable(directory, DocumentsFiles);
    CheckTable(directory, ModFolderEntry);
}
