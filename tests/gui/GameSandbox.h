#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"
#include "ScopedPlatform.h"
#include "TempDir.h"

// What a sandbox holds: a Wine prefix in which the game may be installed and
// registered, and a payload folder that becomes the working directory.
struct SandboxOptions
{
    bool gameRegistered = true;   // system.reg names the game's folder
    bool gameInstalled = true;    // Game/Bin/TS4_x64.exe exists there
    bool documentsFolder = true;  // the user's Documents folder exists
    bool gameDocuments = true;    // ...with "Electronic Arts/The Sims 4", Mods and Options.ini
    bool systemDirectory = true;  // windows/system32 with a d3d11.dll
    std::int32_t direct3DAnswer = 0; // what D3D11CreateDevice returns (S_OK: supported)
};

// Builds the sandbox and points the engine at it for its lifetime: WINEPREFIX,
// USER and LANG are set, the working directory is the payload, and the
// process's platform reads the prefix, with Direct3D 11 answering as asked.
class GameSandbox
{
public:
    explicit GameSandbox(const SandboxOptions& options = {});
    ~GameSandbox();
    GameSandbox(const GameSandbox&) = delete;
    GameSandbox& operator=(const GameSandbox&) = delete;

    std::filesystem::path Prefix() const { return m_root / "prefix"; }
    std::filesystem::path Payload() const { return m_root / "payload"; }
    std::filesystem::path GameDirectory() const;
    std::filesystem::path DocumentsDirectory() const;
    std::filesystem::path Root() const { return m_root.path(); }

    // From now on the platform tells that a program runs from each of these
    // files (and from no other).
    void SetRunningPrograms(std::vector<std::filesystem::path> programFiles);
    // From now on the platform tells whether Wine's server runs for the prefix.
    void SetWineRunning(bool running);

private:
    void BuildPrefix(const SandboxOptions& options) const;
    void BuildPayload() const;

    TempDir m_root;
    ScopedEnvironment m_environment;
    std::filesystem::path m_previousDirectory;
    std::shared_ptr<std::vector<std::filesystem::path>> m_runningPrograms; // shared with the platform
    std::shared_ptr<bool> m_wineRunning;                                   // shared with the platform
    ScopedPlatform m_platform; // made after the environment it reads
};

// The native platform, made from the environment as it is now, with Direct3D
// 11 answering direct3DAnswer and no program running: a sandbox's platform
// for a prefix that the test lays out itself.
std::unique_ptr<platform::Platform> SandboxPlatform(std::int32_t direct3DAnswer);

// Where the engine finds a directory field's path: the same directory.
bool SameDirectory(const std::filesystem::path& a, const std::filesystem::path& b);
