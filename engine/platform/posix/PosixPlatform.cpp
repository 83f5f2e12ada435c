// The platform on Linux and other POSIX systems, where the game runs inside a
// Wine or Proton prefix: Windows' answers are read from that prefix.

#include "platform/posix/PosixPlatform.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "base/LocaleEnvironment.h"
#include "base/PathText.h"
#include "base/Utf16Text.h"
#include "platform/posix/FileContents.h"
#include "platform/posix/PeImage.h"
#include "platform/posix/RegistryFileWrite.h"
#include "platform/posix/SteamFolders.h"
#include "platform/posix/UserEnvironment.h"
#include "platform/posix/VulkanProbe.h"
#include "platform/posix/WinePrefix.h"
#include "platform/posix/WineProcesses.h"
#include "platform/posix/WineRegistry.h"

namespace engine::platform
{
namespace
{
namespace fs = std::filesystem;
using posix::EnvironmentVariable;
using posix::WinePrefix;

// Error codes LoadLibraryW leaves for the failures this loader can tell apart.
constexpr std::uint32_t ErrorAccessDenied = 5;
constexpr std::uint32_t ErrorModNotFound = 126;
constexpr std::uint32_t ErrorBadExeFormat = 193;
// HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND): calling an export the module lacks.
constexpr std::int32_t ProcedureNotFound = static_cast<std::int32_t>(0x8007007F);

// $USER, or the user database's name for this process when it is unset (as
// in a service or a cron job).
std::optional<std::string> LoginName()
{
    if (const auto user = EnvironmentVariable("USER"); user && !user->empty())
        return user;
    const passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_name && *entry->pw_name)
        return std::string(entry->pw_name);
    return std::nullopt;
}

// Wine names the user's profile after the login name; Proton always uses steamuser.
std::vector<std::string> WindowsUserNames()
{
    std::vector<std::string> names;
    if (const auto user = LoginName(); user && *user != "steamuser")
        names.push_back(*user);
    names.push_back("steamuser");
    return names;
}

// "de_DE.UTF-8" as "de-DE": the language and territory of the first of
// LC_ALL, LC_MESSAGES and LANG that is set; "C", "POSIX" or nothing is en-US.
std::wstring LocaleNameFromEnvironment()
{
    std::string locale = MessagesLocaleFromEnvironment(&std::getenv);
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return L"en-US";
    std::wstring name;
    for (const char c : locale)
        name += c == '_' ? L'-' : static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'\uFFFD';
    return name;
}

// A DLL read into memory; what Windows would run of it is answered elsewhere.
class PosixModule : public LoadedModule
{
public:
    explicit PosixModule(posix::PeDll dll) : m_dll(std::move(dll)) {}

    bool HasExport(const char* name) const override { return m_dll.Exports(name); }

    std::int32_t CallD3D11CreateDevice(const D3D11DeviceRequest& request) const override
    {
        if (!HasExport("D3D11CreateDevice"))
            return ProcedureNotFound;
        return posix::AnswerD3D11CreateDevice(request);
    }

private:
    const posix::PeDll m_dll;
};

ModuleLoad LoadDll(const fs::path& path)
{
    std::error_code error;
    const auto status = fs::status(path, error);
    if (!fs::exists(status))
        return {nullptr, error && error != std::errc::no_such_file_or_directory &&
                                 error != std::errc::not_a_directory
                             ? ErrorAccessDenied
                             : ErrorModNotFound};

    // Only a regular file is read, and only up to the size a DLL may have: a
    // link to a device or a pipe never makes the loader wait or fill memory.
    auto read = posix::ReadRegularFile(path, posix::MaxPeFileBytes);
    switch (read.status)
    {
    case posix::FileReadStatus::Read:
        break;
    case posix::FileReadStatus::TooLarge:
        return {nullptr, ErrorBadExeFormat};
    case posix::FileReadStatus::CannotOpen:
    case posix::FileReadStatus::NotARegularFile: // a directory, as Windows answers for one
    case posix::FileReadStatus::ReadError:
        return {nullptr, ErrorAccessDenied};
    }

    auto dll = posix::ParsePeDll(std::move(read.bytes));
    if (!dll)
        return {nullptr, ErrorBadExeFormat};
    return {std::make_unique<PosixModule>(std::move(*dll)), 0};
}

class PosixPlatform : public Platform
{
public:
    explicit PosixPlatform(fs::path prefixFolder)
        : m_home(posix::HomeFolder()),
          m_prefix(std::move(prefixFolder), WindowsUserNames()),
          m_localeName(LocaleNameFromEnvironment())
    {
    }

    std::optional<std::vector<std::uint8_t>> QueryMachineRegistryValue(const std::wstring& subKey,
                                                                       const std::wstring& valueName,
                                                                       std::size_t bufferBytes,
                                                                       RegistryView view) const override
    {
        const std::u16string key = WideToUtf16(subKey);
        auto value = posix::ReadRegistryValue(m_prefix.SystemRegistryFile(),
                                              view == RegistryView::Wow32 ? posix::Wow32RegistryKey(key) : key,
                                              WideToUtf16(valueName));
        if (!value || value->data.size() > bufferBytes)
            return std::nullopt;
        return std::move(value->data);
    }

    std::vector<fs::path> SteamFolders() const override { return posix::SteamFoldersInHome(m_home); }

    std::uint32_t LogicalDriveMask() const override { return m_prefix.DriveMask(); }

    std::optional<fs::path> DocumentsFolder() const override { return m_prefix.DocumentsFolder(); }

    // Wine runs every program of a prefix as its one user: there is no other
    // account whose desktop this could be.
    std::optional<UserAccount> ProcessUser() const override { return std::nullopt; }
    std::optional<UserAccount> DesktopUser() const override { return std::nullopt; }
    std::optional<fs::path> DesktopUserDocumentsFolder() const override { return std::nullopt; }

    std::optional<std::wstring> SystemDefaultLocaleName() const override { return m_localeName; }

    std::optional<fs::path> SystemDirectory() const override { return m_prefix.SystemDirectory(); }

    ModuleLoad LoadModule(const fs::path& path) const override { return LoadDll(path); }

    fs::path HostPath(const fs::path& windowsPath) const override { return m_prefix.HostPath(windowsPath); }

    fs::path WindowsPath(const fs::path& hostPath) const override { return m_prefix.WindowsPath(hostPath); }

    bool IsProgramRunning(const std::vector<fs::path>& programFiles) const override
    {
        std::vector<std::string> names;
        for (const fs::path& file : programFiles)
            names.push_back(file.filename().string());
        for (const fs::path& running : posix::RunningProgramPaths("/proc", names, m_prefix))
            for (const fs::path& file : programFiles)
                if (posix::IsSameFile(running, file))
                    return true;
        return false;
    }

    std::optional<WineDllOverride> ReadWineDllOverride(const std::string& program,
                                                       const std::string& dll) const override
    {
        const std::string text = UserRegistryText();
        const std::u16string key = WineDllOverridesKey(program);
        WineDllOverride found;
        found.keyExists = posix::HasRegistryKey(text, key);
        if (const auto value = posix::FindRegistryValue(text, key, Utf8ToUtf16(dll)))
        {
            found.value = value->type == RegistryStringType ? WineDllOverride::Value::Text
                                                            : WineDllOverride::Value::NotText;
            if (found.value == WineDllOverride::Value::Text)
                found.text = Utf16ToUtf8(posix::RegistryValueText(*value));
        }
        return found;
    }

    void SetWineDllOverride(const std::string& program, const std::string& dll,
                            const std::string& text) const override
    {
        const std::string before = UserRegistryText();
        const auto edited = posix::WithRegistryString(before, WineDllOverridesKey(program), Utf8ToUtf16(dll),
                                                      Utf8ToUtf16(text));
        posix::WriteRegistryFile(*this, m_prefix.UserRegistryFile(), *edited,
                                 before); // the text read is a registry file
    }

    void RemoveWineDllOverride(const std::string& program, const std::string& dll,
                               bool removeEmptyKey) const override
    {
        const std::string text = UserRegistryText();
        const auto edited =
            posix::WithoutRegistryValue(text, WineDllOverridesKey(program), Utf8ToUtf16(dll), removeEmptyKey);
        if (*edited != text)
            posix::WriteRegistryFile(*this, m_prefix.UserRegistryFile(), *edited, text);
    }

    bool IsWineServerRunning() const override { return posix::IsWineServerRunning("/proc", m_prefix.Folder()); }

    std::unique_ptr<Platform> ForWinePrefix(const fs::path& prefixFolder) const override
    {
        return CreatePosixPlatform(prefixFolder);
    }

private:
    static constexpr std::uint32_t RegistryStringType = 1; // REG_SZ

    // The current user's registry file of the prefix, read under the cap the
    // reader keeps to.
    std::string UserRegistryText() const
    {
        const fs::path file = m_prefix.UserRegistryFile();
        posix::RecoverRegistryFile(file); // a write of this program's that was stopped half-way
        auto text = ReadSmallFile(file, posix::MaxRegistryFileBytes);
        if (!text)
            throw std::runtime_error("Wine's registry file \"" + PathToUtf8(file) + "\" cannot be read");
        if (!posix::IsRegistryFileText(*text))
            throw std::runtime_error(Quote(file) + " is not a registry file of Wine's");
        return std::move(*text);
    }

    const fs::path m_home;
    const WinePrefix m_prefix;
    const std::wstring m_localeName;
};

} // namespace

std::unique_ptr<Platform> CreatePosixPlatform(fs::path prefixFolder)
{
    return std::make_unique<PosixPlatform>(std::move(prefixFolder));
}

std::unique_ptr<Platform> CreateNativePlatform()
{
    return CreatePosixPlatform(posix::WineDefaultPrefix());
}

} // namespace engine::platform
