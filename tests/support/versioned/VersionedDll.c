/*
 * A small 64-bit Windows DLL that stands in for a d3d11.dll with a version
 * resource: another program's graphics tool, or a release of the mod.
 */
#include <windows.h>

__declspec(dllexport) HRESULT WINAPI D3D11CreateDevice(void)
{
    return E_FAIL;
}
