#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace engine
{

// Where the game keeps its executable below its installation directory.
// Written with the platform's own separator, so it reads "Game\Bin\" on Windows.
#ifdef _WIN32
inline constexpr std::string_view GameBinSubdirectory = "Game\\Bin\\";
#else
inline constexpr std::string_view GameBinSubdirectory = "Game/Bin/";
#endif
inline constexpr std::string_view GameExecutableName = "TS4_x64.exe";

// Relative installation directories tried on every drive, in order, written
// the Windows way: each is read below a drive's root ("C:\").
inline constexpr std::array<std::string_view, 4> GameDirectoryCandidates = {
    "Program Files\\EA Games\\The Sims 4\\",
    "Program Files (x86)\\Steam\\steamapps\\common\\The Sims 4\\",
    "Games\\The Sims 4\\",
    "Program Files (x86)\\Origin Games\\The Sims 4\\",
};

// The registry value that names the installation directory (HKEY_LOCAL_MACHINE).
inline constexpr std::wstring_view GameRegistryKey = L"SOFTWARE\\Maxis\\The Sims 4";
inline constexpr std::wstring_view GameRegistryValueName = L"Install Dir";

// The game's Steam application id: its manifest in a Steam library is
// appmanifest_<id>.acf, and Proton runs it in the prefix compatdata/<id>/pfx.
inline constexpr const char* GameSteamAppId = "1222670";

inline constexpr std::string_view PublisherFolderName = "Electronic Arts";
inline constexpr std::string_view DefaultGameFolderName = "The Sims 4";

// The game names its documents folder after the system's language.
struct LocalizedGameFolder
{
    std::string_view folderName; // UTF-8
    std::wstring_view languageCode;
    std::wstring_view languageName;
    std::string_view gameSpelling; // how the game itself spells the folder, when that differs; UTF-8
};
inline constexpr std::array<LocalizedGameFolder, 4> LocalizedGameFolders = {{
    {"Los Sims 4", L"es", L"Spanish", ""},
    {"Les Sims 4", L"fr", L"French", "Les\u00A0Sims\u00A04"},
    {"Die Sims 4", L"de", L"German", ""},
    {"De Sims 4", L"nl", L"Dutch", ""},
}};

// The game's installation directory, tried in this order: the registry value in
// the native view (taken as it stands); the value in the 32-bit view; the Steam
// libraries; the drive scan. Past the first step only a folder that holds the
// game counts.
std::optional<std::filesystem::path> FindGameDirectory(const platform::Platform& system);
std::optional<std::filesystem::path> FindGameDirectoryInRegistry(const platform::Platform& system);
// The registry value where the 32-bit launchers of the game wrote it, when it
// names a folder that holds the game.
std::optional<std::filesystem::path> FindGameDirectoryIn32BitRegistryView(const platform::Platform& system);
// The folder the registry value names in system's native view, else in its
// 32-bit one, when it holds the game: whether the registry that system reads
// (a Wine prefix's) belongs to an installed game.
std::optional<std::filesystem::path> RegisteredGameDirectory(const platform::Platform& system);
// The game's folder in the first of Steam's libraries that holds the game.
std::optional<std::filesystem::path> FindGameDirectoryInSteamLibraries(const platform::Platform& system);
std::optional<std::filesystem::path> FindGameDirectoryOnDrives(const platform::Platform& system);
std::optional<std::filesystem::path> FindDocumentsDirectory(const platform::Platform& system);
// Every folder below the user's documents that holds the game's documents,
// under any of the game's names, best first (the first is the one found).
std::vector<std::filesystem::path> ValidDocumentsDirectories(const platform::Platform& system);

bool IsValidGameDirectory(const platform::FileSystem& system, const std::filesystem::path& directory);
bool IsValidDocumentsDirectory(const platform::FileSystem& system, const std::filesystem::path& directory);

std::filesystem::path GetSystemDirectoryPath(const platform::Platform& system);
// The documents folder of the user whose desktop this is (see
// ElevatedForAnotherUser), else of the user the process runs as.
std::filesystem::path GetUserDocumentsDirectory(const platform::Platform& system);

// The names of the two accounts when the process runs as another account than
// the one that owns its desktop: a standard user's installer elevated with an
// administrator's password runs as the administrator.
struct ElevatedUsers
{
    std::string processUser;
    std::string desktopUser;
};
std::optional<ElevatedUsers> ElevatedForAnotherUser(const platform::Platform& system);

// The folder names tried below "Electronic Arts" for a locale name, best
// first: the locale's language, then the game's other names, "The Sims 4"
// among them.
std::vector<std::string> GameFolderNamesForLocale(const std::wstring& localeName);

} // namespace engine
