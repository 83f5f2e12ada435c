// The platform seam answered from the Win32 API, for the native Windows program.
#include "platform/DllSearchHardening.h"
#include "platform/Platform.h"

#include <windows.h>

#include <d3d11.h> // types only: the system d3d11.dll is reached through GetProcAddress
#include <shlobj.h>

#include <memory>
#include <system_error>
#include <type_traits>

namespace platform
{
namespace
{
// Buffer capacities as the Windows calls are made (MAX_PATH and
// LOCALE_NAME_MAX_LENGTH UTF-16 units).
constexpr std::size_t PathCapacity = MAX_PATH;
constexpr std::size_t LocaleNameCapacity = LOCALE_NAME_MAX_LENGTH;

struct RegistryKeyCloser
{
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using RegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

struct ModuleFreer
{
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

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

// The error codes that say nothing is at a path, as the standard library
// reads them; any other failure of a query is an error of its own.
bool MeansAbsent(DWORD error)
{
    switch (error)
    {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return true;
    default:
        return false;
    }
}

// False for an absent path; raises the filesystem library's error otherwise.
bool AbsentOrRaise(const char* operation, const std::filesystem::path& path, DWORD error)
{
    if (MeansAbsent(error))
        return false;
    throw std::filesystem::filesystem_error(operation, path,
                                            std::error_code(static_cast<int>(error), std::system_category()));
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

class WindowsPlatform : public Platform
{
public:
    std::optional<std::vector<std::uint8_t>> QueryMachineRegistryValue(const std::wstring& subKey,
                                                                       const std::wstring& valueName,
                                                                       std::size_t bufferBytes) const override
    {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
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

    std::uint32_t LogicalDriveMask() const override { return GetLogicalDrives(); }

    std::optional<std::filesystem::path> DocumentsFolder() const override
    {
        wchar_t folder[PathCapacity] = {};
        if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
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

    // The standard library here does not see symbolic links or junctions; the
    // reparse-point attribute marks both.
    bool IsLink(const std::filesystem::path& path) const override
    {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }

    // The standard library here cannot read the status of an NTFS stream
    // ("file:stream"); the Win32 calls take such paths as they take files.
    bool Exists(const std::filesystem::path& path) const override
    {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return AbsentOrRaise("exists", path, GetLastError());
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return true;
        // A link exists when what it leads to does: opening it follows it.
        const HANDLE opened = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            return AbsentOrRaise("exists", path, GetLastError());
        const FileHandle target(opened);
        return true;
    }

    bool RemoveFile(const std::filesystem::path& path) const override
    {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return AbsentOrRaise("remove", path, GetLastError());
        // A link to a directory is removed as a directory entry, leaving its target alone.
        const bool directoryEntry = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!(directoryEntry ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str())))
            return AbsentOrRaise("remove", path, GetLastError());
        return true;
    }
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

} // namespace platform
