/*
 * Lays out a throwaway copy of the game's folders and of the payload on disk, and works from
 * inside the payload until it is destroyed. The constructor first makes the system, which decides
 * where the folders lie, then creates those the options ask for. It enters the payload last, since
 * that directory has to exist by then. Later changes to what the platform reports are passed on to
 * the same system.
 */
#include "GameSandbox.h"

#include <system_error>

#include "PeBuilder.h"

namespace fs = std::filesystem;

namespace
{
std::string DllBytes()
{
    const PeBuilder dll({"D3D11CreateDevice"});
    return std::string(dll.bytes.begin(), dll.bytes.end());
}

// Windows' stat finds no directory whose name ends in a separator, and the
// game's registry value ends in one.
fs::path WithoutTrailingSeparator(const fs::path& path)
{
    // "/games/sims/" has no file name and becomes "/games/sims", while the bare root "/" has no
    // relative part and stays as it is.
    return path.has_relative_path() && !path.has_filename() ? path.parent_path() : path;
}
} // namespace

GameSandbox::GameSandbox(const SandboxOptions& options)
    : m_system(MakeSandboxSystem(m_root.path(), Payload(), options)), m_previousDirectory(fs::current_path())
{
    BuildGameFolders(options);
    BuildPayload();
    fs::current_path(Payload());
}

// The working directory is put back before the folders go: Windows removes
// no folder that a process works in.
GameSandbox::~GameSandbox()
{
    fs::current_path(m_previousDirectory);
}

fs::path GameSandbox::DocumentsDirectory() const
{
    return m_system->UserDocumentsFolder() / "Electronic Arts" / "The Sims 4";
}

void GameSandbox::SetRunningPrograms(std::vector<fs::path> programFiles)
{
    m_system->SetRunningPrograms(std::move(programFiles));
}

void GameSandbox::SetWineRunning(bool running)
{
    m_system->SetWineRunning(running);
}

void GameSandbox::UnregisterGame()
{
    m_system->UnregisterGame();
}

void GameSandbox::BuildGameFolders(const SandboxOptions& options) const
{
    if (options.gameInstalled)
        WriteFile(GameDirectory() / "Game" / "Bin" / "TS4_x64.exe", "MZ");
    if (options.documentsFolder)
        fs::create_directories(m_system->UserDocumentsFolder());
    if (options.gameDocuments)
    {
        fs::create_directories(DocumentsDirectory() / "Mods");
        // Starts with forcedx9 at 1, so a test can tell an edited file from an untouched one.
        WriteFile(DocumentsDirectory() / "Options.ini", "[options]\nforcedx9 = 1\n");
    }
    if (options.systemDirectory)
        WriteFile(m_system->SystemDirectory() / "d3d11.dll", DllBytes());
}

void GameSandbox::BuildPayload() const
{
    WriteFile(Payload() / "d3d11.dll", DllBytes());
    WriteFile(Payload() / "d3d11.pdb", "symbols");
    WriteFile(Payload() / "KLEM" / "Settings.ini", "[KLEM]\n");
    WriteFile(Payload() / "KLEM Mod" / "KLEM.package", "package");
}

bool SameDirectory(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // The error argument keeps a missing path from throwing; the answer is then false.
    return fs::equivalent(WithoutTrailingSeparator(a), WithoutTrailingSeparator(b), error);
}
