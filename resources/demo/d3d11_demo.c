/*
 * A stand-in d3d11.dll for the installer's demo payload and its loader tests.
 * It is not the mod and draws nothing: it is a real 64-bit Windows DLL whose
 * export D3D11CreateDevice has the Direct3D signature but creates no device
 * and always reports failure. Its other export, KLEMDemoMarker, is one no
 * system's d3d11.dll has: a program that finds it knows this file was loaded.
 */
#include <windows.h>

#define DEMO_DXGI_ERROR_UNSUPPORTED ((HRESULT)0x887A0004L)

__declspec(dllexport) HRESULT WINAPI D3D11CreateDevice(void *adapter, int driverType, HMODULE software,
                                                       UINT flags, const int *featureLevels, UINT featureLevelCount,
                                                       UINT sdkVersion, void **device, int *obtainedLevel,
                                                       void **immediateContext)
{
    (void)adapter;
    (void)driverType;
    (void)software;
    (void)flags;
    (void)featureLevels;
    (void)featureLevelCount;
    (void)sdkVersion;
    if (device)
        *device = NULL;
    if (obtainedLevel)
        *obtainedLevel = 0;
    if (immediateContext)
        *immediateContext = NULL;
    return DEMO_DXGI_ERROR_UNSUPPORTED;
}

__declspec(dllexport) int KLEMDemoMarker(void)
{
    return 1;
}
