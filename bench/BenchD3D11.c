/* The payload's d3d11.dll in the Windows installation benchmark: the installer
 * only loads it to see that it loads, so its one export does nothing. */
#include <windows.h>

__declspec(dllexport) HRESULT WINAPI D3D11CreateDevice(void* adapter, int driverType, HMODULE software,
                                                      UINT flags, const void* featureLevels, UINT levels,
                                                      UINT sdkVersion, void** device, void* level, void** context)
{
    (void)adapter;
    (void)driverType;
    (void)software;
    (void)flags;
    (void)featureLevels;
    (void)levels;
    (void)sdkVersion;
    (void)device;
    (void)level;
    (void)context;
    return E_NOTIMPL;
}
