#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "SandboxSystem.h"
#include "TempDir.h"

// Builds a sandbox of the game's folders and points the engine at it for its
// lifetime: the working directory is the payload, and the sandbox's platform,
// which its runs are handed, finds the sandbox's game and documents folders,
// with Direct3D 11 answering as asked. Where the folders lie and how the platform finds them is the
// system's part (SandboxSystem.h); the tests see only the folders.
class GameSandbox
{
public:
    explicit GameSandbox(const SandboxOptions& options = {});
    ~GameSandbox();
    GameSandbox(const GameSandbox&) = delete;
    GameSandbox& operator=(const GameSandbox&) = delete;

    std::filesystem::path Root() const { return m_root.path(); }
    std::filesystem::path Payload() const { return m_root / "payload"; }
    std::filesystem::path GameDirectory() const { return m_system->GameDirectory(); }
    // The platform a run in the sandbox starts from: the wizard's, the run
    // without a window's.
    const engine::platform::Platform& Platform() const { return m_system->Platform(); }
    // The game's folder in the user's documents ("Electronic Arts/The Sims 4").
    std::filesystem::path DocumentsDirectory() const;
    // Asking whether anything below this folder exists raises.
    UntestableFolder FolderThatCannotBeTested() const { return m_system->FolderThatCannotBeTested(); }

    // From now on the platform tells that a program runs from each of these
    // files (and from no other).
    void SetRunningPrograms(std::vector<std::filesystem::path> programFiles);
    // From now on the platform tells whether Wine's server runs for the game.
    void SetWineRunning(bool running);
    // From now on the registry names no folder of the game.
    void UnregisterGame();

private:
    void BuildGameFolders(const SandboxOptions& options) const;
    void BuildPayload() const;

    TempDir m_root;
    std::unique_ptr<SandboxSystem> m_system; // made before the folders, which its platform reads when asked
    std::filesystem::path m_previousDirectory;
};

// Where the engine finds a directory field's path: the same directory, also
// when one of the two is spelled with a trailing separator.
bool SameDirectory(const std::filesystem::path& a, const std::filesystem::path& b);
