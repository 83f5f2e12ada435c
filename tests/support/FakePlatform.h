#pragma once

#include <functional>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/Platform.h"

// A platform whose every answer the test sets. Drive letters map to folders of
// the test's choosing, so discovery runs over real directory trees.
class FakePlatform : public engine::platform::Platform
{
public:
    struct ModuleAnswer
    {
        std::uint32_t errorCode = 0; // non-zero: the load fails with it
        std::set<std::string> exports;
        std::int32_t createDeviceResult = 0;
    };

    // Counters that let tests see what was asked and what was released.
    struct Calls
    {
        int documentsQueries = 0;
        int desktopUserDocumentsQueries = 0;
        int driveMaskQueries = 0;
        int loadedModules = 0;
        int unloadedModules = 0;
        engine::platform::D3D11DeviceRequest lastDeviceRequest;
        std::size_t lastRegistryBufferBytes = 0;
        int steamFolderQueries = 0;
        std::vector<std::filesystem::path> lastRunningProgramQuery;
        int wineOverrideWrites = 0; // sets and removals
        std::string lastWineProgram; // the program and DLL of the last override asked about
        std::string lastWineDll;
    };

    std::optional<std::vector<std::uint8_t>> registryData;   // the value in the native view
    std::optional<std::vector<std::uint8_t>> registryData32; // the value in the 32-bit view
    std::vector<std::filesystem::path> steamFolders;
    std::uint32_t driveMask = 0;
    std::map<char, std::filesystem::path> driveRoots;
    std::optional<std::filesystem::path> documents;
    std::optional<std::wstring> locale = L"en-US";
    std::optional<std::filesystem::path> systemDirectory;
    std::vector<std::filesystem::path> runningPrograms; // the program files of running processes
    std::optional<engine::platform::UserAccount> processUser;
    std::optional<engine::platform::UserAccount> desktopUser;
    std::optional<std::filesystem::path> desktopUserDocuments;
    // Version resources by path; a path not listed is read from the file itself.
    std::map<std::filesystem::path, std::optional<engine::platform::ProductVersion>> productVersions;
    std::map<std::filesystem::path, ModuleAnswer> modules; // a path not listed fails with 126
    // Called with each module's path before it is loaded, on the loading thread.
    std::function<void(const std::filesystem::path&)> beforeModuleLoad;
    // What ReadSmallFile reads at a path in place of the disk (nothing: the file
    // cannot be read); a path not listed is read from the disk.
    std::map<std::filesystem::path, std::optional<std::string>> servedFiles;
    // Wine's load-order setting "d3d11" of the game: none where no Wine runs
    // the game. Sets and removals change it.
    mutable std::optional<engine::platform::WineDllOverride> wineOverride;
    // The other values, by program (empty: the global key) and DLL name
    // ("*d3d11"); a value not listed is missing, in a key that is there for
    // the game when wineOverride says so and not there for every program.
    // Only the value is read from these; the key's presence is the game's.
    mutable std::map<std::pair<std::string, std::string>, engine::platform::WineDllOverride> otherWineOverrides;
    std::optional<std::string> wineRegistryFailure; // raised by every override call when set
    bool wineServerRunning = false;
    mutable Calls calls;

    using engine::platform::Platform::QueryMachineRegistryValue;
    std::optional<std::vector<std::uint8_t>> QueryMachineRegistryValue(const std::wstring&, const std::wstring&,
                                                                       std::size_t bufferBytes,
                                                                       engine::platform::RegistryView view) const override
    {
        calls.lastRegistryBufferBytes = bufferBytes;
        const auto& data = view == engine::platform::RegistryView::Wow32 ? registryData32 : registryData;
        if (!data || data->size() > bufferBytes)
            return std::nullopt;
        return data;
    }

    std::vector<std::filesystem::path> SteamFolders() const override
    {
        ++calls.steamFolderQueries;
        return steamFolders;
    }

    std::uint32_t LogicalDriveMask() const override
    {
        ++calls.driveMaskQueries;
        return driveMask;
    }

    std::optional<std::filesystem::path> DocumentsFolder() const override
    {
        ++calls.documentsQueries;
        return documents;
    }

    std::optional<engine::platform::UserAccount> ProcessUser() const override { return processUser; }
    std::optional<engine::platform::UserAccount> DesktopUser() const override { return desktopUser; }
    std::optional<std::filesystem::path> DesktopUserDocumentsFolder() const override
    {
        ++calls.desktopUserDocumentsQueries;
        return desktopUserDocuments;
    }

    std::optional<engine::platform::ProductVersion> ReadProductVersion(const std::filesystem::path& path) const override
    {
        const auto answer = productVersions.find(path);
        if (answer == productVersions.end())
            return engine::platform::Platform::ReadProductVersion(path);
        return answer->second;
    }

    std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::uintmax_t maxBytes) const override
    {
        const auto served = servedFiles.find(path);
        if (served == servedFiles.end())
            return engine::platform::Platform::ReadSmallFile(path, maxBytes);
        if (served->second && served->second->size() > maxBytes)
            return std::nullopt;
        return served->second;
    }

    std::optional<std::wstring> SystemDefaultLocaleName() const override { return locale; }
    std::optional<std::filesystem::path> SystemDirectory() const override { return systemDirectory; }

    engine::platform::ModuleLoad LoadModule(const std::filesystem::path& path) const override
    {
        if (beforeModuleLoad)
            beforeModuleLoad(path);
        const auto answer = modules.find(path);
        if (answer == modules.end())
            return {nullptr, 126};
        if (answer->second.errorCode != 0)
            return {nullptr, answer->second.errorCode};
        ++calls.loadedModules;
        return {std::make_unique<Module>(answer->second, calls), 0};
    }

    // "X:\rest" (either separator) lives below driveRoots[X].
    std::filesystem::path HostPath(const std::filesystem::path& windowsPath) const override
    {
        const std::string text = windowsPath.u8string();
        if (text.size() < 3 || text[1] != ':' || driveRoots.count(text[0]) == 0)
            return windowsPath;
        return std::filesystem::path(driveRoots.at(text[0]).u8string() + "/" + text.substr(3));
    }

    // The inverse: a path below driveRoots[X] is "X:\rest", with backslashes.
    std::filesystem::path WindowsPath(const std::filesystem::path& hostPath) const override
    {
        for (const auto& [letter, root] : driveRoots)
        {
            const auto rest = hostPath.lexically_relative(root);
            if (rest.empty() || *rest.begin() == "..")
                continue;
            std::string text = std::string{letter, ':', '\\'} + (rest == "." ? std::string() : rest.u8string());
            std::replace(text.begin(), text.end(), '/', '\\');
            return std::filesystem::u8path(text);
        }
        return hostPath;
    }

    // Compares paths as written: the tests name the files the way the engine does.
    bool IsProgramRunning(const std::vector<std::filesystem::path>& programFiles) const override
    {
        calls.lastRunningProgramQuery = programFiles;
        return std::any_of(programFiles.begin(), programFiles.end(), [this](const std::filesystem::path& file) {
            return std::find(runningPrograms.begin(), runningPrograms.end(), file) != runningPrograms.end();
        });
    }

    std::optional<engine::platform::WineDllOverride> ReadWineDllOverride(const std::string& program,
                                                                 const std::string& dll) const override
    {
        Asked(program, dll);
        if (!wineOverride || IsGamesOwn(program, dll))
            return wineOverride;
        engine::platform::WineDllOverride found{!program.empty() && wineOverride->keyExists,
                                        engine::platform::WineDllOverride::Value::Missing, {}};
        const auto other = otherWineOverrides.find({program, dll});
        if (other != otherWineOverrides.end())
        {
            found.value = other->second.value;
            found.text = other->second.text;
            found.keyExists = found.keyExists || program.empty() || other->second.keyExists;
        }
        return found;
    }

    void SetWineDllOverride(const std::string& program, const std::string& dll,
                            const std::string& text) const override
    {
        Asked(program, dll);
        ++calls.wineOverrideWrites;
        const engine::platform::WineDllOverride set{true, engine::platform::WineDllOverride::Value::Text, text};
        if (IsGamesOwn(program, dll))
            wineOverride = set;
        else
        {
            otherWineOverrides[{program, dll}] = set;
            wineOverride->keyExists = true;
        }
    }

    // The fake's key holds nothing but the values listed.
    void RemoveWineDllOverride(const std::string& program, const std::string& dll,
                               bool removeEmptyKey) const override
    {
        Asked(program, dll);
        ++calls.wineOverrideWrites;
        if (!IsGamesOwn(program, dll))
            otherWineOverrides.erase({program, dll});
        else
            wineOverride->value = engine::platform::WineDllOverride::Value::Missing, wineOverride->text.clear();
        const bool othersLeft = std::any_of(otherWineOverrides.begin(), otherWineOverrides.end(),
                                            [](const auto& other) { return !other.first.first.empty(); });
        if (removeEmptyKey && !othersLeft && wineOverride->value == engine::platform::WineDllOverride::Value::Missing)
            wineOverride->keyExists = false;
    }

    bool IsWineServerRunning() const override { return wineServerRunning; }

private:
    static bool IsGamesOwn(const std::string& program, const std::string& dll)
    {
        return !program.empty() && dll == "d3d11";
    }

    void Asked(const std::string& program, const std::string& dll) const
    {
        calls.lastWineProgram = program;
        calls.lastWineDll = dll;
        if (wineRegistryFailure)
            throw std::runtime_error(*wineRegistryFailure);
    }

    class Module : public engine::platform::LoadedModule
    {
    public:
        Module(const ModuleAnswer& answer, Calls& calls) : m_answer(answer), m_calls(calls) {}
        ~Module() override { ++m_calls.unloadedModules; }
        bool HasExport(const char* name) const override { return m_answer.exports.count(name) != 0; }
        std::int32_t CallD3D11CreateDevice(const engine::platform::D3D11DeviceRequest& request) const override
        {
            m_calls.lastDeviceRequest = request;
            return m_answer.createDeviceResult;
        }

    private:
        ModuleAnswer m_answer;
        Calls& m_calls;
    };
};
