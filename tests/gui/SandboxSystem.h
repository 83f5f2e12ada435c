#pragma once

#include <functional>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform
{
class Platform;
}

// What a sandbox holds: the game, installed and registered or not, the user's
// documents, the system's d3d11.dll, and a payload folder that becomes the
// working directory.
struct SandboxOptions
{
    bool gameRegistered = true;   // the registry names the game's folder
    bool gameInstalled = true;    // Game/Bin/TS4_x64.exe exists there
    bool documentsFolder = true;  // the user's Documents folder exists
    bool gameDocuments = true;    // ...with "Electronic Arts/The Sims 4", Mods and Options.ini
    bool systemDirectory = true;  // the system directory exists, with a d3d11.dll
    std::int32_t direct3DAnswer = 0; // what D3D11CreateDevice returns (S_OK: supported)
    // Called with each module's path before it is loaded, on the thread that
    // loads it: a test holds a run there (the payload's test load).
    std::function<void(const std::filesystem::path&)> beforeModuleLoad;
};

// A folder whose existence the system cannot tell, and the text of the error
// it raises when asked.
struct UntestableFolder
{
    std::filesystem::path path;
    std::string error;
};

// The part of a sandbox that depends on the system the tests run on: where
// the game's folders lie below the sandbox's root, and the platform that
// finds them there, which the sandbox's runs are handed. One definition
// per system, chosen by the build: WinePrefixSandbox.cpp lays the folders out
// in a Wine prefix that the native platform reads, FolderSandbox.cpp keeps
// them in plain folders that a fake platform names.
class SandboxSystem
{
public:
    virtual ~SandboxSystem() = default;

    // The platform a run in the sandbox starts from; it lives as long as the object.
    virtual const engine::platform::Platform& Platform() const = 0;

    virtual std::filesystem::path GameDirectory() const = 0;
    virtual std::filesystem::path UserDocumentsFolder() const = 0;
    virtual std::filesystem::path SystemDirectory() const = 0;
    virtual UntestableFolder FolderThatCannotBeTested() const = 0;

    virtual void SetRunningPrograms(std::vector<std::filesystem::path> programFiles) = 0;
    virtual void SetWineRunning(bool running) = 0;
    virtual void UnregisterGame() = 0;
};

// The platform is made at once and reads the folders only when asked, so the
// sandbox may lay them out afterwards; payload is the folder the installer is
// run from.
std::unique_ptr<SandboxSystem> MakeSandboxSystem(const std::filesystem::path& root,
                                                 const std::filesystem::path& payload, const SandboxOptions& options);
