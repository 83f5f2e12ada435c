#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace engine
{

// The Wine prefix a run works in, off Windows: the one that holds the game.
// It decides everything bound to a prefix (the Direct3D 11 check's system
// folder, the documents folder's detection, Wine's load order and server,
// the install record's Wine entry), so it follows the game folder the run
// takes, detected, picked or given, and changes with it.
//
// The object owns that choice for one run, and the platform that answers
// from the prefix chosen (the platform it starts from, made to answer from
// the prefix: Platform::ForWinePrefix), which the run's steps and procedure
// are handed. Where the platform reads no prefix (Windows, test platforms
// that answer from elsewhere) the run's platform is the one it starts from.
class WinePrefixOfRun
{
public:
    // start: the platform a run begins with (the native one, or a test's),
    // which outlives the object.
    explicit WinePrefixOfRun(const platform::Platform& start) : m_start(start) {}
    WinePrefixOfRun(const WinePrefixOfRun&) = delete;
    WinePrefixOfRun& operator=(const WinePrefixOfRun&) = delete;

    // Settles the prefix for gameDirectory: the prefix that holds it, else,
    // for no folder or one in no prefix, the prefix the search of the
    // launchers' places finds the game in (see WinePrefixSearch), which is
    // kept once settled. True when the prefix changed: the platform that
    // RunPlatform gave before is then gone.
    bool FollowGame(const std::optional<std::filesystem::path>& gameDirectory);

    // The platform of the run: the one answering from the prefix settled on,
    // else the one the object started from. Valid until the prefix changes.
    const platform::Platform& RunPlatform() const { return m_prefixPlatform ? *m_prefixPlatform : m_start; }

    // The prefix settled on; empty before the first FollowGame and where no
    // prefix is read.
    const std::optional<std::filesystem::path>& Folder() const { return m_folder; }

    // What the log is told about the choice, one line each: the prefix
    // taken where WINEPREFIX names another, and the other prefixes found
    // holding the game.
    const std::vector<std::string>& Notes() const { return m_notes; }

private:
    void Use(const std::filesystem::path& folder);

    std::optional<std::filesystem::path> m_folder;
    std::vector<std::filesystem::path> m_otherGamePrefixes; // from the last search
    std::vector<std::string> m_notes;
    const platform::Platform& m_start;
    std::unique_ptr<platform::Platform> m_prefixPlatform; // null until a prefix is settled on
};

// The Wine prefix that folder lies in: the nearest folder at or above it that
// holds drive_c and system.reg; for a game folder in a Steam library
// (steamapps/common/<game>), the game's Proton prefix of that library.
// Asked through system's file operations.
std::optional<std::filesystem::path> WinePrefixHolding(const platform::FileSystem& system,
                                                       const std::filesystem::path& folder);

} // namespace engine
