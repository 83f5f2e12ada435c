/*
 * Lays out a small Wine prefix on disk and supplies a platform that reads it, so that a test meets
 * a made-up drive, registry and user instead of the machine's own. The native platform finds the
 * prefix through environment variables and answers most questions itself, behind a wrapper that
 * forwards to it. The wrapper replaces what would depend on the machine: the Direct3D result, the
 * running programs and the state of Wine's server. The last two sit behind shared pointers, so a
 * test can change them after the platform has been handed out. The environment has to be set
 * before the native platform is made.
 */
#include "WinePrefixSandbox.h"

#include "GameSandbox.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "platform/Platform.h"
#include "platform/RunFolders.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
// Used both for the USER variable and for the path of the documents folder. The two must agree, or
// the platform would look in another user's folder than the sandbox names.
const char* const UserName = "klemuser";

// A loaded module whose D3D11CreateDevice gives a fixed answer, so that the
// Direct3D 11 check does not depend on the machine's graphics.
class AnsweringModule : public platform::LoadedModule
{
public:
    // Takes ownership of the loaded module and keeps it for as long as the wrapper lives.
    AnsweringModule(std::unique_ptr<platform::LoadedModule> inner, std::int32_t answer)
        : m_inner(std::move(inner)), m_answer(answer)
    {
    }
    // Still asked of the real module, so a DLL without the export is told apart from one that has
    // it. Only the result of the call is made up.
    bool HasExport(const char* name) const override { return m_inner->HasExport(name); }
    // The request is ignored and the module's own function is not called.
    std::int32_t CallD3D11CreateDevice(const platform::D3D11DeviceRequest&) const override { return m_answer; }

private:
    std::unique_ptr<platform::LoadedModule> m_inner;
    std::int32_t m_answer;
};

// The native platform with the Direct3D answer replaced, with the running
// programs the sandbox names in place of the machine's, and the test's call
// before each module load.
class AnsweringPlatform : public platform::Platform
{
public:
    using ModuleLoadCall = std::function<void(const fs::path&)>;

    // The two shared pointers are to const: the platform reads the state, while the sandbox keeps
    // the handles that can change it. An empty beforeModuleLoad means that nothing is called.
    AnsweringPlatform(std::unique_ptr<platform::Platform> inner, std::int32_t answer,
                      std::shared_ptr<const std::vector<fs::path>> runningPrograms,
                      std::shared_ptr<const bool> wineRunning, ModuleLoadCall beforeModuleLoad = {})
        : m_inner(std::move(inner)), m_answer(answer), m_runningPrograms(std::move(runningPrograms)),
          m_wineRunning(std::move(wineRunning)), m_beforeModuleLoad(std::move(beforeModuleLoad))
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
    using platform::Platform::RemoveFile;
    // Overriding one overload would hide the base class's others of the same name; the using
    // declaration above keeps them callable on this type.
    bool RemoveFile(const platform::RunFolders& run, const fs::path& path) const override
    {
        return m_inner->RemoveFile(run, path);
    }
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
    // Reads the shared flag at the time of the call, so a change made while a dialog is open is
    // seen by the next check.
    bool IsWineServerRunning() const override { return *m_wineRunning; }

    // The same answers from another prefix, which a run moves to.
    std::unique_ptr<platform::Platform> ForWinePrefix(const fs::path& prefixFolder) const override
    {
        // The inner platform decides whether there is one for that folder, and its null is passed
        // on. Otherwise the new platform is wrapped with the same shared pointers, so
        // SetRunningPrograms and SetWineRunning still reach a run that has moved to another
        // prefix.
        auto inner = m_inner->ForWinePrefix(prefixFolder);
        if (!inner)
            return nullptr;
        return std::make_unique<AnsweringPlatform>(std::move(inner), m_answer, m_runningPrograms, m_wineRunning,
                                                   m_beforeModuleLoad);
    }

    bool IsProgramRunning(const std::vector<fs::path>& programFiles) const override
    {
        // The plain comparison comes first, and SameDirectory is asked only when the spellings
        // differ. One match between the two lists is enough; if either list is empty the answer is
        // false.
        for (const fs::path& running : *m_runningPrograms)
            for (const fs::path& file : programFiles)
                if (running == file || SameDirectory(running, file))
                    return true;
        return false;
    }

    platform::ModuleLoad LoadModule(const fs::path& path) const override
    {
        // Called before the load is tried, so also when the load then fails. This lets a test act
        // at exactly that moment.
        if (m_beforeModuleLoad)
            m_beforeModuleLoad(path);
        platform::ModuleLoad load = m_inner->LoadModule(path);
        // A failed load has no module to wrap and is returned as the inner platform gave it.
        if (load.module)
            load.module = std::make_unique<AnsweringModule>(std::move(load.module), m_answer);
        return load;
    }

private:
    std::unique_ptr<platform::Platform> m_inner;
    std::int32_t m_answer;
    std::shared_ptr<const std::vector<fs::path>> m_runningPrograms;
    std::shared_ptr<const bool> m_wineRunning;
    ModuleLoadCall m_beforeModuleLoad;
};

// The current user's registry of a prefix that Wine made, cut short.
const char* const UserRegistry = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                                 "#arch=win64\n\n[Software\\\\Wine\\\\DllOverrides] 1700000000\n"
                                 "#time=1da1b2c3d4e5f60\n\"*d3dx9_24\"=\"native,builtin\"\n";

// The machine's registry, naming the game's folder where Windows installers
// write it, or nothing.
std::string MachineRegistry(bool gameRegistered)
{
    // Backslashes are escaped twice, once for C++ and once for the registry file: four in the
    // source are two in the file and one in the value. The folder named below must stay the one
    // that GameDirectory returns, since C: is the drive_c folder.
    std::string registry = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    if (gameRegistered)
        registry += "[Software\\\\Maxis\\\\The Sims 4] 1700000000\n"
                    "\"Install Dir\"=\"C:\\\\Program Files\\\\EA Games\\\\The Sims 4\\\\\"\n\n";
    return registry;
}

// A Wine prefix below the sandbox's root with drive C: and its registry files,
// read by the native platform through WINEPREFIX; USER names the user whose
// documents the platform finds, LANG the system's language.
class WinePrefixSandbox : public SandboxSystem
{
public:
    // Members are initialised in the order of their declaration, so the prefix path is ready for
    // the environment and the environment for the platform. The body lays out the files only after
    // that, so they are there when the platform is asked and not yet when it is made. LC_ALL and
    // LC_MESSAGES take precedence over LANG, so values from the machine would override the
    // language set here.
    WinePrefixSandbox(const fs::path& root, const SandboxOptions& options)
        : m_root(root), m_prefix(root / "prefix"),
          m_environment({{"WINEPREFIX", m_prefix.string()},
                         {"HOME", (root / "home").string()}, // no launcher's prefix of the machine's
                         {"USER", std::string(UserName)},
                         {"LANG", std::string("en_US.UTF-8")},
                         {"LC_ALL", std::nullopt},
                         {"LC_MESSAGES", std::nullopt}}),
          m_runningPrograms(std::make_shared<std::vector<fs::path>>()), m_wineRunning(std::make_shared<bool>(false)),
          m_platform(std::make_unique<AnsweringPlatform>(platform::CreateNativePlatform(), options.direct3DAnswer,
                                                         m_runningPrograms, m_wineRunning,
                                                         options.beforeModuleLoad))
    {
        fs::create_directories(m_prefix / "dosdevices");
        fs::create_directories(DriveC());
        // The target is relative to the dosdevices folder, so it leads to the drive_c of the same
        // prefix. A copy of the prefix that keeps its links therefore has a C: drive of its own.
        fs::create_directory_symlink("../drive_c", m_prefix / "dosdevices" / "c:");
        // Without the game's key the file still has its header, so the registry is there but does
        // not name the game.
        WriteFile(m_prefix / "system.reg", MachineRegistry(options.gameRegistered));
        WriteFile(m_prefix / "user.reg", UserRegistry);
    }

    const platform::Platform& Platform() const override { return *m_platform; }
    // Gives the path only and creates nothing. It has to match the install folder written by
    // MachineRegistry.
    fs::path GameDirectory() const override { return DriveC() / "Program Files" / "EA Games" / "The Sims 4"; }
    fs::path UserDocumentsFolder() const override { return DriveC() / "users" / UserName / "Documents"; }
    fs::path SystemDirectory() const override { return DriveC() / "windows" / "system32"; }
    // A name longer than the system allows.
    UntestableFolder FolderThatCannotBeTested() const override
    {
        // 300 characters exceed the 255 bytes that common Linux file systems allow for one name.
        // Testing the path then fails with an error instead of answering that it does not exist,
        // and the text is the system's own for that error.
        return {m_root / std::string(300, 'x'), "File name too long"};
    }

    void SetRunningPrograms(std::vector<fs::path> programFiles) override
    {
        *m_runningPrograms = std::move(programFiles);
    }
    void SetWineRunning(bool running) override { *m_wineRunning = running; }
    // Removes the whole machine registry file, not just the game's key. Calling it again does no
    // harm, since removing a missing file is not an error.
    void UnregisterGame() override { fs::remove(m_prefix / "system.reg"); }

private:
    fs::path DriveC() const { return m_prefix / "drive_c"; }

    fs::path m_root;
    fs::path m_prefix;
    ScopedEnvironment m_environment;
    // The pointer stays the same for the sandbox's life and only the list behind it is replaced; a
    // new pointer would not reach the platform.
    std::shared_ptr<std::vector<fs::path>> m_runningPrograms; // shared with the platform
    std::shared_ptr<bool> m_wineRunning;                      // shared with the platform
    const std::unique_ptr<platform::Platform> m_platform;     // made after the environment it reads
};
} // namespace

// The second path is part of the common signature and is not used for a Wine prefix.
std::unique_ptr<SandboxSystem> MakeSandboxSystem(const fs::path& root, const fs::path&, const SandboxOptions& options)
{
    return std::make_unique<WinePrefixSandbox>(root, options);
}

std::unique_ptr<platform::Platform> SandboxPlatform(std::int32_t direct3DAnswer)
{
    // Nobody else holds the list and the flag made here, so unlike in a sandbox they cannot be
    // changed later: no program and no Wine server runs for this platform's whole life.
    return std::make_unique<AnsweringPlatform>(platform::CreateNativePlatform(), direct3DAnswer,
                                               std::make_shared<std::vector<fs::path>>(),
                                               std::make_shared<bool>(false));
}
