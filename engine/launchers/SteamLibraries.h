#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace engine
{

// Where Steam keeps a game: a Steam folder lists its libraries in
// steamapps/libraryfolders.vdf, with the apps each one holds; a library holding
// app <id> has steamapps/appmanifest_<id>.acf, whose "installdir" names the game's
// folder below steamapps/common/, and under Proton the game's Wine prefix in
// steamapps/compatdata/<id>/pfx. Everything here reads files only, through the
// seam's file operations it is given (files: the run's platform, or before
// there is one the system's own); nothing throws for missing, unreadable or
// malformed files.

struct SteamLibrary
{
    std::filesystem::path folder;
    // The app ids that libraryfolders.vdf lists for this library; absent when the
    // file does not say (no file, a malformed one, or the older format without
    // app lists), and then only the library's manifests tell what it holds.
    std::optional<std::vector<std::string>> apps;
};

struct SteamAppFolder
{
    std::filesystem::path library;
    std::filesystem::path folder; // <library>/steamapps/common/<installdir>
};

// The libraries of one Steam folder: the Steam folder itself first, always, then
// the absolute library paths of its libraryfolders.vdf in file order, each
// directory once. A malformed, truncated or oversized file counts as missing.
std::vector<SteamLibrary> ReadSteamLibraries(const platform::FileSystem& files,
                                             const std::filesystem::path& steamFolder);

// The folder that library's manifest for appId names, when the manifest is
// readable and its "installdir" is one plain folder name.
std::optional<std::filesystem::path> ReadSteamAppFolder(const platform::FileSystem& files,
                                                        const std::filesystem::path& library,
                                                        const std::string& appId);

// Every library of the given Steam folders that holds appId, in order (Steam folders
// first to last, each one's libraries in its order), each library once. A library
// whose app list leaves appId out is not looked into. The folders found are not
// checked to exist; the caller validates them.
std::vector<SteamAppFolder> FindSteamAppFolders(const platform::FileSystem& files,
                                                const std::vector<std::filesystem::path>& steamFolders,
                                                const std::string& appId);

// The Proton prefix that Steam gives appId in library.
std::filesystem::path SteamProtonPrefix(const std::filesystem::path& library, const std::string& appId);

} // namespace engine
