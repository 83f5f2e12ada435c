#include "GameSandbox.h"

#include <system_error>

#include "GameLocations.h"
#include "PeBuilder.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace
{
const char* const UserName = "klemuser";

// A loaded module whose D3D11CreateDevice gives a fixed answer, so that the
// Direct3D 11 check does not depend on the machine's graphics.
class AnsweringModule : public platform::LoadedModule
{
public:
    AnsweringModule(std::unique_ptr<platform::LoadedModule> inner, std::int32_t answer)
        : m_inner(std::move(inner)), m_answer(answer)
    {
    }
    bool HasExport(const char* name) const override { return m_inner->HasExport(name); }
    std::int32_t CallD3D11CreateDevice(const platform::D3D11DeviceRequest&) const override { return m_answer; }

private:
    std::unique_ptr<platform::LoadedModule> m_inner;
    std::int32_t m_answer;
};

// The native platform with the Direct3D answer replaced, and with the
// running programs the sandbox names in place of the machine's.
class AnsweringPlatform : public platform::Platform
{
public:
    AnsweringPlatform(std::unique_ptr<platform::Platform> inner, std::int32_t answer,
                      std::shared_ptr<const std::vector<fs::path>> runningPrograms,
                      std::shared_ptr<const bool> wineRunning)
        : m_inner(std::move(inner)), m_answer(answer), m_runningPrograms(std::move(runningPrograms)),
          m_wineRunning(std::move(wineRunning))
    {
    }

    std::optional<std::vector<std::uint8_t>> QueryMachineRegistryValue(const std::wstring& subKey,
                                                                       const std::wstring& valueName,
                                                                       std::size_t bufferBytes,
                                                                       platform::RegistryView view) const override
    {
        return m_inner->QueryMachineRegistryValue(subKey, valueName, bufferBytes, view);
    }
    std::vector<fs::path> SteamFolders() const override { return m_inner->SteamFolders(); }
    std::uint32_t LogicalDriveMask() const override { return m_inner->LogicalDriveMask(); }
    std::optional<fs::path> DocumentsFolder() const override { return m_inner->DocumentsFolder(); }
    std::optional<platform::UserAccount> ProcessUser() const override { return m_inner->ProcessUser(); }
    std::optional<platform::UserAccount> DesktopUser() const override { return m_inner->DesktopUser(); }
    std::optional<fs::path> DesktopUserDocumentsFolder() const override
    {
        return m_inner->DesktopUserDocumentsFolder();
    }
    std::optional<std::wstring> SystemDefaultLocaleName() const override { return m_inner->SystemDefaultLocaleName(); }
    std::optional<fs::path> SystemDirectory() const override { return m_inner->SystemDirectory(); }
    fs::path HostPath(const fs::path& windowsPath) const override { return m_inner->HostPath(windowsPath); }
    fs::path WindowsPath(const fs::path& hostPath) const override { return m_inner->WindowsPath(hostPath); }
    bool IsLink(const fs::path& path) const override { return m_inner->IsLink(path); }
    bool Exists(const fs::path& path) const override { return m_inner->Exists(path); }
    bool RemoveFile(const fs::path& path) const override { return m_inner->RemoveFile(path); }
    std::optional<platform::WineDllOverride> ReadWineDllOverride(const std::string& program,
                                                                 const std::string& dll) const override
    {
        return m_inner->ReadWineDllOverride(program, dll);
    }
    void SetWineDllOverride(const std::string& program, const std::string& dll,
                            const std::string& text) const override
    {
        m_inner->SetWineDllOverride(program, dll, text);
    }
    void RemoveWineDllOverride(const std::string& program, const std::string& dll,
                               bool removeEmptyKey) const override
    {
        m_inner->RemoveWineDllOverride(program, dll, removeEmptyKey);
    }
    bool IsWineServerRunning() const override { return *m_wineRunning; }

    bool IsProgramRunning(const std::vector<fs::path>& programFiles) const override
    {
        for (const fs::path& running : *m_runningPrograms)
            for (const fs::path& file : programFiles)
                if (running == file || SameDirectory(running, file))
                    return true;
        return false;
    }

    platform::ModuleLoad LoadModule(const fs::path& path) const override
    {
        platform::ModuleLoad load = m_inner->LoadModule(path);
        if (load.module)
            load.module = std::make_unique<AnsweringModule>(std::move(load.module), m_answer);
        return load;
    }

private:
    std::unique_ptr<platform::Platform> m_inner;
    std::int32_t m_answer;
    std::shared_ptr<const std::vector<fs::path>> m_runningPrograms;
    std::shared_ptr<const bool> m_wineRunning;
};

std::string DllBytes()
{
    const PeBuilder dll({"D3D11CreateDevice"});
    return std::string(dll.bytes.begin(), dll.bytes.end());
}

// The current user's registry of a prefix that Wine made, cut short.
const char* const UserRegistry = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                                 "#arch=win64\n\n[Software\\\\Wine\\\\DllOverrides] 1700000000\n"
                                 "#time=1da1b2c3d4e5f60\n\"*d3dx9_24\"=\"native,builtin\"\n";

const fs::path GameFolder = fs::path("drive_c") / "Program Files" / "EA Games" / "The Sims 4";
fs::path DocumentsFolder()
{
    return fs::path("drive_c") / "users" / UserName / "Documents";
}
} // namespace

GameSandbox::GameSandbox(const SandboxOptions& options)
    : m_environment({{"WINEPREFIX", (m_root / "prefix").string()},
                     {"USER", std::string(UserName)},
                     {"LANG", std::string("en_US.UTF-8")},
                     {"LC_ALL", std::nullopt},
                     {"LC_MESSAGES", std::nullopt}}),
      m_previousDirectory(fs::current_path()),
      m_runningPrograms(std::make_shared<std::vector<fs::path>>()), m_wineRunning(std::make_shared<bool>(false)),
      m_platform(std::make_unique<AnsweringPlatform>(platform::CreateNativePlatform(), options.direct3DAnswer,
                                                     m_runningPrograms, m_wineRunning))
{
    BuildPrefix(options);
    BuildPayload();
    fs::current_path(Payload());
}

GameSandbox::~GameSandbox()
{
    fs::current_path(m_previousDirectory);
}

void GameSandbox::SetRunningPrograms(std::vector<fs::path> programFiles)
{
    *m_runningPrograms = std::move(programFiles);
}

void GameSandbox::SetWineRunning(bool running)
{
    *m_wineRunning = running;
}

fs::path GameSandbox::GameDirectory() const
{
    return Prefix() / GameFolder;
}

fs::path GameSandbox::DocumentsDirectory() const
{
    return Prefix() / DocumentsFolder() / "Electronic Arts" / "The Sims 4";
}

void GameSandbox::BuildPrefix(const SandboxOptions& options) const
{
    fs::create_directories(Prefix() / "dosdevices");
    fs::create_directories(Prefix() / "drive_c");
    fs::create_directory_symlink("../drive_c", Prefix() / "dosdevices" / "c:");

    std::string registry = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    if (options.gameRegistered)
        registry += "[Software\\\\Maxis\\\\The Sims 4] 1700000000\n"
                    "\"Install Dir\"=\"C:\\\\Program Files\\\\EA Games\\\\The Sims 4\\\\\"\n\n";
    WriteFile(Prefix() / "system.reg", registry);
    WriteFile(Prefix() / "user.reg", UserRegistry);

    if (options.gameInstalled)
        WriteFile(GameDirectory() / "Game" / "Bin" / "TS4_x64.exe", "MZ");
    if (options.documentsFolder)
        fs::create_directories(Prefix() / DocumentsFolder());
    if (options.gameDocuments)
    {
        fs::create_directories(DocumentsDirectory() / "Mods");
        WriteFile(DocumentsDirectory() / "Options.ini", "[options]\nforcedx9 = 1\n");
    }
    if (options.systemDirectory)
        WriteFile(Prefix() / "drive_c" / "windows" / "system32" / "d3d11.dll", DllBytes());
}

void GameSandbox::BuildPayload() const
{
    WriteFile(Payload() / "d3d11.dll", DllBytes());
    WriteFile(Payload() / "d3d11.pdb", "symbols");
    WriteFile(Payload() / "KLEM" / "Settings.ini", "[KLEM]\n");
    WriteFile(Payload() / "KLEM Mod" / "KLEM.package", "package");
}

std::unique_ptr<platform::Platform> SandboxPlatform(std::int32_t direct3DAnswer)
{
    return std::make_unique<AnsweringPlatform>(platform::CreateNativePlatform(), direct3DAnswer,
                                               std::make_shared<std::vector<fs::path>>(),
                                               std::make_shared<bool>(false));
}

bool SameDirectory(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error);
}
