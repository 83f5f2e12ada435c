#include <set>
#include <string>
#include <system_error>

#include <winerror.h>

#include "FakePlatform.h"
#include "SandboxSystem.h"
#include "Utf16Bytes.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
const char* const CreateDeviceEntryPoint = "D3D11CreateDevice";

bool IsBelow(const fs::path& path, const fs::path& folder)
{
    const fs::path rest = path.lexically_relative(folder);
    return !rest.empty() && *rest.begin() != "..";
}

// The fake platform, with one folder that the system cannot read, as on a
// drive that is not ready: asking whether anything below it exists raises.
class NotReadyFolderPlatform : public FakePlatform
{
public:
    explicit NotReadyFolderPlatform(fs::path notReady) : m_notReady(std::move(notReady)) {}

    bool Exists(const fs::path& path) const override
    {
        if (IsBelow(path, m_notReady))
            throw fs::filesystem_error("exists", path, NotReady());
        return FakePlatform::Exists(path);
    }

    const fs::path& NotReadyFolder() const { return m_notReady; }
    static std::error_code NotReady() { return {ERROR_NOT_READY, std::system_category()}; }

private:
    fs::path m_notReady;
};

// Plain folders below the sandbox's root, named by a fake platform as the
// system names the user's: the registry's value of the game (ending in a
// separator, as the game's installer writes it), the documents folder and
// the system directory. Loading the system's d3d11.dll gives the Direct3D
// answer asked for, loading the payload's succeeds; no other module loads.
class FolderSandbox : public SandboxSystem
{
public:
    FolderSandbox(const fs::path& root, const fs::path& payload, const SandboxOptions& options)
        : FolderSandbox(root, payload, options, std::make_unique<NotReadyFolderPlatform>(root / "Not Ready"))
    {
    }

    const platform::Platform& Platform() const override { return *m_owned; }
    fs::path GameDirectory() const override { return m_root / "Program Files" / "EA Games" / "The Sims 4"; }
    fs::path UserDocumentsFolder() const override { return m_root / "Users" / "klemuser" / "Documents"; }
    fs::path SystemDirectory() const override { return m_root / "Windows" / "System32"; }
    UntestableFolder FolderThatCannotBeTested() const override
    {
        return {m_platform.NotReadyFolder(), NotReadyFolderPlatform::NotReady().message()};
    }

    void SetRunningPrograms(std::vector<fs::path> programFiles) override
    {
        m_platform.runningPrograms = std::move(programFiles);
    }
    void SetWineRunning(bool running) override { m_platform.wineServerRunning = running; }
    void UnregisterGame() override { m_platform.registryData.reset(); }

private:
    FolderSandbox(const fs::path& root, const fs::path& payload, const SandboxOptions& options,
                  std::unique_ptr<NotReadyFolderPlatform> platform)
        : m_root(root), m_platform(*platform), m_owned(std::move(platform))
    {
        if (options.gameRegistered)
            m_platform.registryData = Utf16Bytes((GameDirectory() / "").u16string());
        if (options.documentsFolder)
            m_platform.documents = UserDocumentsFolder();
        if (options.systemDirectory)
            m_platform.systemDirectory = SystemDirectory();
        const std::set<std::string> exports = {CreateDeviceEntryPoint};
        m_platform.modules[SystemDirectory() / "d3d11.dll"] = {0, exports, options.direct3DAnswer};
        m_platform.modules[payload / "d3d11.dll"] = {0, exports, 0};
        m_platform.beforeModuleLoad = options.beforeModuleLoad;
    }

    fs::path m_root;
    NotReadyFolderPlatform& m_platform; // owned by m_owned
    const std::unique_ptr<NotReadyFolderPlatform> m_owned;
};
} // namespace

std::unique_ptr<SandboxSystem> MakeSandboxSystem(const fs::path& root, const fs::path& payload,
                                                 const SandboxOptions& options)
{
    return std::make_unique<FolderSandbox>(root, payload, options);
}
