#include "launchers/SteamLibraries.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "launchers/SteamVdf.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
constexpr std::string_view SteamAppsFolderName = "steamapps";

// A file no larger than the reader accepts; anything else (missing, unreadable,
// a folder, a pipe, a device, a larger file) counts as no file at all.
std::optional<VdfBlock> ReadVdfFile(const platform::FileSystem& files, const fs::path& file)
{
    const auto text = files.ReadSmallFile(file, VdfMaxInputBytes);
    return text ? ParseVdf(*text) : std::nullopt;
}

// Text from a file as a path. Text that is not valid UTF-8 cannot become a path
// where paths are UTF-16 (Windows); it names nothing.
std::optional<fs::path> PathFromText(const std::string& text)
{
    try
    {
        return PathFromUtf8(text);
    }
    catch (const std::system_error&)
    {
    }
    catch (const std::range_error&)
    {
    }
    return std::nullopt;
}

bool ContainsDirectory(const platform::FileSystem& files, const std::vector<fs::path>& directories,
                       const fs::path& directory)
{
    return std::any_of(directories.begin(), directories.end(),
                       [&](const fs::path& known) { return files.IsSameFolder(known, directory); });
}

// A single folder name that stays below steamapps/common: no separators, no
// drive, not "." or "..". A name ending in a dot or a space is refused too, since
// Windows drops those when it opens the path ("..." would become "..").
bool IsPlainFolderName(const std::string& name)
{
    if (name.empty() || name.back() == '.' || name.back() == ' ')
        return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

// One library of libraryfolders.vdf. Steam writes a block with "path" and "apps";
// older Steam wrote the path alone as the value of a numbered key.
std::optional<SteamLibrary> LibraryFromEntry(const VdfEntry& entry)
{
    if (!IsDecimal(entry.key))
        return std::nullopt; // other settings share the block with the libraries
    SteamLibrary library;
    const std::string* pathText = std::get_if<std::string>(&entry.value);
    if (const auto* block = std::get_if<VdfBlock>(&entry.value))
    {
        pathText = block->FindText("path");
        if (const VdfBlock* apps = block->FindBlock("apps"))
        {
            library.apps.emplace();
            for (const auto& app : apps->entries)
                library.apps->push_back(app.key);
        }
    }
    if (!pathText || pathText->empty())
        return std::nullopt;
    const auto folder = PathFromText(*pathText);
    // A relative path would be taken from the current directory, which Steam never means.
    if (!folder || !folder->is_absolute())
        return std::nullopt;
    library.folder = *folder;
    return library;
}

std::vector<SteamLibrary> ListedLibraries(const platform::FileSystem& files, const fs::path& steamFolder)
{
    const auto document = ReadVdfFile(files, steamFolder / SteamAppsFolderName / "libraryfolders.vdf");
    const VdfBlock* folders = document ? document->FindBlock("libraryfolders") : nullptr;
    if (!folders)
        return {};
    std::vector<SteamLibrary> libraries;
    for (const auto& entry : folders->entries)
        if (auto library = LibraryFromEntry(entry))
            libraries.push_back(std::move(*library));
    return libraries;
}

bool ListsApp(const SteamLibrary& library, const std::string& appId)
{
    return !library.apps || std::any_of(library.apps->begin(), library.apps->end(),
                                        [&](const std::string& listed) { return VdfKeysEqual(listed, appId); });
}
} // namespace

std::vector<SteamLibrary> ReadSteamLibraries(const platform::FileSystem& files, const fs::path& steamFolder)
{
    std::vector<SteamLibrary> libraries{{steamFolder, std::nullopt}};
    for (auto& listed : ListedLibraries(files, steamFolder))
    {
        const auto known = std::find_if(libraries.begin(), libraries.end(), [&](const SteamLibrary& library) {
            return files.IsSameFolder(library.folder, listed.folder);
        });
        if (known == libraries.end())
            libraries.push_back(std::move(listed));
        else if (known == libraries.begin() && !known->apps)
            known->apps = std::move(listed.apps); // the file's entry for the Steam folder itself
    }
    return libraries;
}

std::optional<fs::path> ReadSteamAppFolder(const platform::FileSystem& files, const fs::path& library,
                                           const std::string& appId)
{
    if (!IsDecimal(appId))
        return std::nullopt;
    const auto manifest = ReadVdfFile(files, library / SteamAppsFolderName / ("appmanifest_" + appId + ".acf"));
    const VdfBlock* state = manifest ? manifest->FindBlock("AppState") : nullptr;
    if (!state)
        return std::nullopt;
    if (const std::string* listedId = state->FindText("appid"); listedId && *listedId != appId)
        return std::nullopt;
    const std::string* installDir = state->FindText("installdir");
    if (!installDir || !IsPlainFolderName(*installDir))
        return std::nullopt;
    const auto name = PathFromText(*installDir);
    if (!name)
        return std::nullopt;
    return library / SteamAppsFolderName / "common" / *name;
}

std::vector<SteamAppFolder> FindSteamAppFolders(const platform::FileSystem& files,
                                                const std::vector<fs::path>& steamFolders, const std::string& appId)
{
    std::vector<SteamAppFolder> found;
    std::vector<fs::path> lookedInto;
    for (const auto& steamFolder : steamFolders)
        for (const auto& library : ReadSteamLibraries(files, steamFolder))
        {
            if (!ListsApp(library, appId) || ContainsDirectory(files, lookedInto, library.folder))
                continue;
            lookedInto.push_back(library.folder);
            if (auto folder = ReadSteamAppFolder(files, library.folder, appId))
                found.push_back({library.folder, std::move(*folder)});
        }
    return found;
}

fs::path SteamProtonPrefix(const fs::path& library, const std::string& appId)
{
    return library / SteamAppsFolderName / "compatdata" / PathFromUtf8(appId) / "pfx";
}

} // namespace engine
