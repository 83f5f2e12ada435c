#include "game/PayloadCheck.h"

#include <algorithm>
#include <vector>

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "game/InstallTables.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
// The entries of folder with their kinds; a folder that cannot be read is
// said in the words of every other failure to read, not the library's.
std::vector<platform::FolderEntry> ChildrenOf(const platform::FileSystem& system, const fs::path& folder)
{
    try
    {
        return system.FolderListing(folder);
    }
    catch (const fs::filesystem_error& failure)
    {
        throw InstallError("Unable to read " + Quote(folder) + ": " + failure.code().message());
    }
}

// Walks entry, of kind, and, for a folder, everything below it, without
// following links; each folder's listing tells what its entries are. Each
// file's path, relative as relative is, goes to files.
void CheckEntry(const platform::FileSystem& system, const fs::path& entry, platform::EntryKind kind,
                const std::string& relative, std::vector<std::string>& files)
{
    switch (kind)
    {
    case platform::EntryKind::Missing:
        throw InstallError("Unable to install: the payload has no " + Quote(entry));
    case platform::EntryKind::Link:
        throw InstallError("Unable to install: " + Quote(entry) + " in the payload is a link");
    case platform::EntryKind::Other:
        throw InstallError("Unable to install: " + Quote(entry) + " in the payload is not a file or a folder");
    case platform::EntryKind::File:
        files.push_back(relative);
        return;
    case platform::EntryKind::Directory:
        for (const auto& child : ChildrenOf(system, entry))
        {
            const std::string name = relative + "/" + PathToUtf8(child.name);
            if (child.kind == platform::EntryKind::File) // a file is fine as the listing says
                files.push_back(name);
            else
                CheckEntry(system, entry / child.name, child.kind, name, files);
        }
        return;
    }
}

// The files of the table's rows, each relative to directory.
template <std::size_t Rows>
std::vector<std::string> CheckTable(const platform::FileSystem& system, const fs::path& directory,
                                    const FileTable<Rows>& table)
{
    std::vector<std::string> files;
    for (const auto& row : table)
    {
        if (HasFlag(row.flags, FileOpFlags::SkipCopy))
            continue; // the row works on the destination only
        const fs::path entry = directory / row.Path();
        const platform::EntryKind kind = system.KindOf(entry);
        if (HasFlag(row.flags, FileOpFlags::Optional) && kind == platform::EntryKind::Missing)
            continue;
        CheckEntry(system, entry, kind, row.Path().generic_u8string(), files);
    }
    return files;
}

// Whether every entry the table copies, optional ones aside, is there.
template <std::size_t Rows>
bool TableIsThere(const platform::FileSystem& system, const fs::path& directory, const FileTable<Rows>& table)
{
    return std::all_of(table.begin(), table.end(), [&](const auto& row) {
        return HasFlag(row.flags, FileOpFlags::SkipCopy) || HasFlag(row.flags, FileOpFlags::Optional) ||
               system.KindOf(directory / row.Path()) != platform::EntryKind::Missing;
    });
}
} // namespace

PayloadFiles CheckPayload(const platform::FileSystem& system, const fs::path& directory)
{
    const std::size_t gameBinFiles = CheckTable(system, directory, GameBinFiles).size();
    std::vector<std::string> documents = CheckTable(system, directory, DocumentsFiles);
    const std::string settings = (fs::path(ModDocumentsFolderName) / ModSettingsName).generic_u8string();
    if (std::find(documents.begin(), documents.end(), settings) == documents.end())
        throw InstallError("Unable to install: the payload has no " + Quote(directory / ModDocumentsFolderName / ModSettingsName));
    const std::size_t modFiles = CheckTable(system, directory, ModFolderEntry).size();
    if (modFiles == 0)
        throw InstallError("Unable to install: the payload's " + Quote(directory / ModFolderName) +
                           " holds no file");
    return {std::move(documents), gameBinFiles, modFiles};
}

fs::path PayloadDirectory()
{
    return platform::WorkingFolder();
}

bool HoldsPayload(const platform::FileSystem& system, const fs::path& directory)
{
    return TableIsThere(system, directory, GameBinFiles) && TableIsThere(system, directory, DocumentsFiles) &&
           TableIsThere(system, directory, ModFolderEntry);
}

} // namespace engine
