// The platform seam answered from the Win32 API, for the native Windows program.
#include "base/Utf16Text.h"
#include "platform/DllSearchHardening.h"
#include "platform/Platform.h"
#include "platform/windows/WindowsHandle.h"

#include <windows.h>

#include <d3d11.h> // types only: the system d3d11.dll is reached through GetProcAddress
#include <sddl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <memory>
#include <stdexcept>
#include <system_error>
#include <type_traits>

namespace engine::platform
{
namespace
{
// Buffer capacities as the Windows calls are made (MAX_PATH and
// LOCALE_NAME_MAX_LENGTH UTF-16 units).
constexpr std::size_t PathCapacity = MAX_PATH;
constexpr std::size_t LocaleNameCapacity = LOCALE_NAME_MAX_LENGTH;

// Steam's folder as its registry values name it: a full path, up to the
// longest that Windows allows, and its terminating NUL.
constexpr std::size_t SteamPathBufferBytes = 32768 * sizeof(wchar_t);

struct RegistryKeyCloser
{
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using RegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

// The data of a value under root, read into a zero-filled buffer of
// bufferBytes; empty when the key or the value is missing or the data longer.
// viewFlag is added to the access the key is opened with (KEY_WOW64_32KEY, or 0
// for the program's own view).
std::optional<std::vector<std::uint8_t>> QueryRegistryValue(HKEY root, const std::wstring& subKey,
                                                            const std::wstring& valueName, std::size_t bufferBytes,
                                                            REGSAM viewFlag)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ | viewFlag, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    const RegistryKey key(opened);

    std::vector<std::uint8_t> data(bufferBytes, 0);
    DWORD type = 0; // not checked: the data is taken as text whatever its type
    DWORD size = static_cast<DWORD>(bufferBytes);
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size);
    return data;
}

// A registry string value as a folder that exists; empty for any other text.
std::optional<std::filesystem::path> ExistingFolderFromRegistry(HKEY root, const std::wstring& subKey,
                                                                const std::wstring& valueName, REGSAM viewFlag)
{
    const auto data = QueryRegistryValue(root, subKey, valueName, SteamPathBufferBytes, viewFlag);
    if (!data)
        return std::nullopt;
    const std::filesystem::path folder(Utf16ToWide(Utf16TextUpToNul(*data)));
    std::error_code error;
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

struct ModuleFreer
{
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

struct ComReleaser
{
    void operator()(IUnknown* object) const { object->Release(); }
};
using Device = std::unique_ptr<ID3D11Device, ComReleaser>;

// GetProcAddress hands back a generic function pointer; going through
// void(*)() is the conversion GCC accepts without a cast-function-type warning.
template <typename Function>
Function ExportOf(HMODULE module, const char* name)
{
    const auto generic = reinterpret_cast<void (*)()>(GetProcAddress(module, name));
    return reinterpret_cast<Function>(generic);
}

class WindowsModule : public LoadedModule
{
public:
    explicit WindowsModule(ModuleHandle module) : m_module(std::move(module)) {}

    bool HasExport(const char* name) const override { return GetProcAddress(m_module.get(), name) != nullptr; }

    std::int32_t CallD3D11CreateDevice(const D3D11DeviceRequest& request) const override
    {
        const auto create = ExportOf<PFN_D3D11_CREATE_DEVICE>(m_module.get(), "D3D11CreateDevice");
        if (create == nullptr)
            return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);

        std::vector<D3D_FEATURE_LEVEL> levels;
        for (const unsigned int level : request.featureLevels)
            levels.push_back(static_cast<D3D_FEATURE_LEVEL>(level));

        ID3D11Device* created = nullptr;
        const HRESULT result = create(nullptr, static_cast<D3D_DRIVER_TYPE>(request.driverType), nullptr,
                                      request.creationFlags, levels.empty() ? nullptr : levels.data(),
                                      static_cast<UINT>(levels.size()), request.sdkVersion, &created, nullptr,
                                      nullptr);
        const Device device(created); // released here, whatever the result
        return result;
    }

private:
    ModuleHandle m_module;
};

// Empty when the file cannot be opened for its attributes.
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path)
{
    const OwnedHandle file = OpenLeadingTo(path, 0);
    return file ? IdentityOf(file.get()) : std::nullopt;
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// The same file, or where either cannot be opened, the same path up to case.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const auto first = IdentityAt(a);
    const auto second = IdentityAt(b);
    if (first && second)
        return *first == *second;
    return EqualIgnoringCase(a.lexically_normal().native(), b.lexically_normal().native());
}

// The longest path Windows allows, in UTF-16 units with the terminating NUL.
constexpr std::size_t LongPathCapacity = 32768;

// The full path of the program a process runs; empty when the process cannot
// be asked (it ended, or it belongs to the system).
std::optional<std::filesystem::path> ProcessImagePath(DWORD processId)
{
    const HANDLE opened = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (opened == nullptr)
        return std::nullopt;
    const OwnedHandle process(opened);
    std::wstring path(LongPathCapacity, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length))
        return std::nullopt;
    path.resize(length);
    return std::filesystem::path(path);
}

std::string WideToUtf8(const wchar_t* text)
{
    return Utf16ToUtf8(WideToUtf16(text));
}

// The account a token belongs to: its SID as text and "DOMAIN\name" (the
// SID again where the account cannot be looked up).
std::optional<UserAccount> AccountOfToken(HANDLE token)
{
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return std::nullopt;
    std::vector<std::uint8_t> information(size);
    if (!GetTokenInformation(token, TokenUser, information.data(), size, &size))
        return std::nullopt;
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(information.data())->User.Sid;

    wchar_t* sidText = nullptr;
    if (!ConvertSidToStringSidW(sid, &sidText))
        return std::nullopt;
    UserAccount account{WideToUtf8(sidText), WideToUtf8(sidText)};
    LocalFree(sidText);

    wchar_t name[256] = {};
    wchar_t domain[256] = {};
    DWORD nameLength = 256;
    DWORD domainLength = 256;
    SID_NAME_USE use = SidTypeUnknown;
    if (LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use))
        account.name = WideToUtf8(domain) + "\\" + WideToUtf8(name);
    return account;
}

OwnedHandle ProcessToken(HANDLE process, DWORD access)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, access, &token))
        return OwnedHandle(nullptr);
    return OwnedHandle(token);
}

// The token of the process that owns the shell's window, which runs as the
// user whose desktop this is, even when this process was elevated with
// another account's password. SHGetFolderPathW needs it for query and
// impersonation.
OwnedHandle DesktopToken()
{
    const HWND shell = GetShellWindow();
    DWORD processId = 0;
    if (shell == nullptr || GetWindowThreadProcessId(shell, &processId) == 0 || processId == 0)
        return OwnedHandle(nullptr);
    const HANDLE opened = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (opened == nullptr)
        return OwnedHandle(nullptr);
    const OwnedHandle process(opened);
    return ProcessToken(process.get(), TOKEN_QUERY | TOKEN_IMPERSONATE | TOKEN_DUPLICATE);
}

// Whether this program runs under Wine, whose ntdll.dll exports wine_get_version.
bool RunningUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A load order is a few words; a longer value is none that Wine would take.
constexpr DWORD MaxLoadOrderBytes = 4096;

std::system_error RegistryFailure(LSTATUS status, const std::string& what)
{
    return std::system_error(static_cast<int>(status), std::system_category(), what);
}

// Opens subKey of HKEY_CURRENT_USER with access; null when it is missing.
RegistryKey OpenUserKey(const std::u16string& subKey, REGSAM access)
{
    HKEY opened = nullptr;
    const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, Utf16ToWide(subKey).c_str(), 0, access, &opened);
    if (status == ERROR_FILE_NOT_FOUND)
        return nullptr;
    if (status != ERROR_SUCCESS)
        throw RegistryFailure(status, "Wine's settings in the registry cannot be opened");
    return RegistryKey(opened);
}

// Deletes subKey of HKEY_CURRENT_USER when it has neither values nor keys below it.
void DeleteUserKeyIfEmpty(const std::u16string& subKey)
{
    const RegistryKey key = OpenUserKey(subKey, KEY_QUERY_VALUE);
    DWORD subKeys = 0;
    DWORD values = 0;
    if (!key || RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                 nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        subKeys != 0 || values != 0)
        return;
    const LSTATUS status = RegDeleteKeyW(HKEY_CURRENT_USER, Utf16ToWide(subKey).c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        throw RegistryFailure(status, "Wine's settings in the registry cannot be removed");
}

class WindowsPlatform : public Platform
{
public:
    std::optional<std::vector<std::uint8_t>> QueryMachineRegistryValue(const std::wstring& subKey,
                                                                       const std::wstring& valueName,
                                                                       std::size_t bufferBytes,
                                                                       RegistryView view) const override
    {
        // The native view is opened without a view flag: a 64-bit program reads its own.
        return QueryRegistryValue(HKEY_LOCAL_MACHINE, subKey, valueName, bufferBytes,
                                  view == RegistryView::Wow32 ? KEY_WOW64_32KEY : 0);
    }

    // Steam keeps its current folder in the user's SteamPath; its 32-bit
    // installer wrote InstallPath into HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node,
    // which the 32-bit view reaches.
    std::vector<std::filesystem::path> SteamFolders() const override
    {
        if (auto folder = ExistingFolderFromRegistry(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", 0))
            return {*folder};
        if (auto folder = ExistingFolderFromRegistry(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Valve\\Steam", L"InstallPath",
                                                     KEY_WOW64_32KEY))
            return {*folder};
        return {};
    }

    std::uint32_t LogicalDriveMask() const override { return GetLogicalDrives(); }

    std::optional<std::filesystem::path> DocumentsFolder() const override
    {
        wchar_t folder[PathCapacity] = {};
        if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
            return std::nullopt;
        return std::filesystem::path(folder);
    }

    std::optional<UserAccount> ProcessUser() const override
    {
        const OwnedHandle token = ProcessToken(GetCurrentProcess(), TOKEN_QUERY);
        return token ? AccountOfToken(token.get()) : std::nullopt;
    }

    std::optional<UserAccount> DesktopUser() const override
    {
        const OwnedHandle token = DesktopToken();
        return token ? AccountOfToken(token.get()) : std::nullopt;
    }

    std::optional<std::filesystem::path> DesktopUserDocumentsFolder() const override
    {
        const OwnedHandle token = DesktopToken();
        if (!token)
            return std::nullopt;
        wchar_t folder[PathCapacity] = {};
        if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, token.get(), SHGFP_TYPE_CURRENT, folder) != S_OK)
            return std::nullopt;
        return std::filesystem::path(folder);
    }

    std::optional<std::wstring> SystemDefaultLocaleName() const override
    {
        wchar_t name[LocaleNameCapacity] = {};
        if (GetSystemDefaultLocaleName(name, static_cast<int>(LocaleNameCapacity)) == 0)
            return std::nullopt;
        return std::wstring(name);
    }

    std::optional<std::filesystem::path> SystemDirectory() const override
    {
        wchar_t directory[PathCapacity] = {};
        const UINT length = GetSystemDirectoryW(directory, static_cast<UINT>(PathCapacity));
        // A length of the capacity or more is the size the call would have needed.
        if (length == 0 || length >= PathCapacity)
            return std::nullopt;
        return std::filesystem::path(directory);
    }

    ModuleLoad LoadModule(const std::filesystem::path& path) const override
    {
        // The library's own folder is searched for its dependencies, then the
        // default directories, which HardenDllSearchPath narrows to System32.
        // That search needs a full path, so a relative one is taken from the
        // working directory as a plain load would.
        const std::filesystem::path full = path.is_absolute() ? path : std::filesystem::absolute(path);
        HMODULE loaded =
            LoadLibraryExW(full.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        if (loaded == nullptr)
        {
            const DWORD error = GetLastError();
            return {nullptr, error};
        }
        return {std::make_unique<WindowsModule>(ModuleHandle(loaded)), 0};
    }

    std::filesystem::path HostPath(const std::filesystem::path& windowsPath) const override { return windowsPath; }

    std::filesystem::path WindowsPath(const std::filesystem::path& hostPath) const override { return hostPath; }

    // The process list names each process's program file without its folder;
    // only a process whose name matches is asked for its full path.
    bool IsProgramRunning(const std::vector<std::filesystem::path>& programFiles) const override
    {
        const HANDLE opened = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (opened == INVALID_HANDLE_VALUE)
            return false;
        const OwnedHandle snapshot(opened);
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
            for (const std::filesystem::path& file : programFiles)
            {
                if (!EqualIgnoringCase(entry.szExeFile, file.filename().native()))
                    continue;
                const auto image = ProcessImagePath(entry.th32ProcessID);
                if (image && IsSameFile(*image, file))
                    return true;
            }
        return false;
    }

    // Windows itself has no load orders of Wine's; under Wine they are the
    // registry's, reached as any other key of the current user.
    std::optional<WineDllOverride> ReadWineDllOverride(const std::string& program,
                                                       const std::string& dll) const override
    {
        if (!m_underWine)
            return std::nullopt;
        WineDllOverride found;
        const RegistryKey key = OpenUserKey(WineDllOverridesKey(program), KEY_QUERY_VALUE);
        if (!key)
            return found;
        found.keyExists = true;
        const std::wstring name = Utf16ToWide(Utf8ToUtf16(dll));
        DWORD type = 0;
        DWORD size = 0;
        LSTATUS status = RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size);
        if (status == ERROR_FILE_NOT_FOUND)
            return found;
        if (status != ERROR_SUCCESS)
            throw RegistryFailure(status, "Wine's settings in the registry cannot be read");
        found.value = WineDllOverride::Value::NotText;
        if (type != REG_SZ || size > MaxLoadOrderBytes)
            return found;
        std::vector<std::uint8_t> data(MaxLoadOrderBytes + sizeof(wchar_t), 0); // room for a missing NUL
        size = MaxLoadOrderBytes;
        status = RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size);
        if (status != ERROR_SUCCESS || type != REG_SZ)
            return found; // changed meanwhile: taken as a value this program did not set
        data.resize(size);
        found.value = WineDllOverride::Value::Text;
        found.text = Utf16ToUtf8(Utf16TextUpToNul(data));
        return found;
    }

    void SetWineDllOverride(const std::string& program, const std::string& dll,
                            const std::string& text) const override
    {
        HKEY created = nullptr;
        LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, Utf16ToWide(WineDllOverridesKey(program)).c_str(), 0,
                                         nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr);
        if (status != ERROR_SUCCESS)
            throw RegistryFailure(status, "Wine's settings in the registry cannot be written");
        const RegistryKey key(created);
        const std::wstring data = Utf16ToWide(Utf8ToUtf16(text));
        status = RegSetValueExW(key.get(), Utf16ToWide(Utf8ToUtf16(dll)).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(data.c_str()),
                                static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS)
            throw RegistryFailure(status, "Wine's settings in the registry cannot be written");
    }

    // The key below the program's, and the program's own, were made together
    // by SetWineDllOverride when neither was there: both go when left empty.
    void RemoveWineDllOverride(const std::string& program, const std::string& dll,
                               bool removeEmptyKey) const override
    {
        if (const RegistryKey key = OpenUserKey(WineDllOverridesKey(program), KEY_SET_VALUE))
        {
            const LSTATUS status = RegDeleteValueW(key.get(), Utf16ToWide(Utf8ToUtf16(dll)).c_str());
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
                throw RegistryFailure(status, "Wine's settings in the registry cannot be removed");
        }
        if (!removeEmptyKey)
            return;
        DeleteUserKeyIfEmpty(WineDllOverridesKey(program));
        DeleteUserKeyIfEmpty(WineAppDefaultsKey(program));
    }

    // The registry is reached through Wine's server itself, never its files.
    bool IsWineServerRunning() const override { return false; }

private:
    const bool m_underWine = RunningUnderWine();
};

// Runs ahead of every other static initialiser of the program (priority 101 is
// the first one open to programs), so the search path is narrowed before any
// code of the installer or its toolkit can load a library by name.
struct DllSearchHardener
{
    DllSearchHardener() { HardenDllSearchPath(); }
};
__attribute__((init_priority(101))) const DllSearchHardener dllSearchHardener;

} // namespace

bool HardenDllSearchPath()
{
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != 0;
}

std::unique_ptr<Platform> CreateNativePlatform()
{
    return std::make_unique<WindowsPlatform>();
}

} // namespace engine::platform
