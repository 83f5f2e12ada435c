/* What the fake d3d11.dll remembers of the last D3D11CreateDevice call. */
#pragma once

#include <windows.h>

#define FAKE_D3D11_MAX_LEVELS 8

typedef struct
{
    int calls;
    void* adapter;
    int driverType;
    HMODULE software;
    UINT flags;
    /* Only the first levelCount entries, at most 8, belong to the latest call. */
    int featureLevels[FAKE_D3D11_MAX_LEVELS];
    UINT levelCount;
    UINT sdkVersion;
    BOOL deviceRequested;
    BOOL levelRequested;
    BOOL contextRequested;
} FakeD3D11Call;

/* These types must match the exported definitions in FakeD3D11.c, or calls through them are
   undefined. */
typedef void (*FakeD3D11ResetFunction)(HRESULT result);
typedef const FakeD3D11Call* (*FakeD3D11LastCallFunction)(void);
typedef LONG (*FakeD3D11ReleasesFunction)(void);
