/*
 * Probes the machine through the platform interface: whether a Direct3D 11 hardware device can be
 * created, whether a given library loads, and whether a file carries a downloaded-file mark, which
 * is then removed. The checks are independent and share no state. The device check raises
 * InstallError when it cannot be carried out, while the load test reports failure through its
 * result and the log.
 */
#include "game/PlatformChecks.h"

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "game/GameLocations.h"
#include "game/InstallTables.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;


namespace
{
const char* const CreateDeviceEntryPoint = "D3D11CreateDevice";

// Default adapter, hardware driver, no flags, feature level 11.0 only.
platform::D3D11DeviceRequest HardwareDeviceRequest()
{
    platform::D3D11DeviceRequest request;
    request.driverType = platform::D3DDriverTypeHardware;
    request.creationFlags = 0;
    request.featureLevels = {platform::D3DFeatureLevel11_0};
    request.sdkVersion = platform::D3D11SdkVersion;
    return request;
}
} // namespace

bool IsDirect3D11Supported(const platform::Platform& system)
{
    // The system's Direct3D 11 library, whose name the mod's DLL takes.
    const fs::path library = GetSystemDirectoryPath(system) / ModDllName;
    // Loaded by full path, so a d3d11.dll elsewhere, such as the mod's, is not tested instead.
    const auto load = system.LoadModule(library);
    if (!load.module)
        throw InstallError("Unable to load system d3d11.dll");
    if (!load.module->HasExport(CreateDeviceEntryPoint))
        throw InstallError("Unable to get symbol \"D3D11CreateDevice\" from system d3d11.dll");
    // A failed creation is an answer, false, and not an exception.
    return load.module->CallD3D11CreateDevice(HardwareDeviceRequest()) == 0; // S_OK only
}

bool TestLoadLibrary(const platform::Platform& system, InstallLogger* logger, const fs::path& path)
{
    logger->Info("Testing loading library \"", PathToUtf8(path), "\"...");
    const auto load = system.LoadModule(path);
    if (!load.module)
    {
        logger->Error("Unable to load library \"", PathToUtf8(path), "\". Error code: ",
                      std::to_string(load.errorCode));
        return false;
    }
    logger->LogInfo("Loading succeeded.");
    return true;
}

bool UnblockFile(const platform::FileSystem& system, const fs::path& path, FileOpFlags flags, InstallLogger* logger)
{
    // Joined as text because the path operator / would put a separator before the suffix;
    // "d3d11.dll" becomes "d3d11.dll:Zone.Identifier".
    const fs::path mark = PathFromUtf8(PathToUtf8(path) + std::string(ZoneIdentifierSuffix));
    if (system.Exists(mark))
    {
        RemovePath(system, mark, flags, logger);
        logger->LogSimulation("KLEM DLL unblocked");
    }
    else
        logger->LogInfo("KLEM DLL is not blocked");
    return true;
}

} // namespace engine
