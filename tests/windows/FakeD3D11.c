/* A stand-in for d3d11.dll: records how D3D11CreateDevice was called, answers
 * with a result the test chooses and hands back an object that counts its
 * releases, so the test can see exactly what the platform layer did. */
#include <windows.h>

#include "FakeD3D11.h"

/* This state lasts as long as the DLL stays loaded, so calls and releases add up until
   FakeD3D11Reset clears them. */
static FakeD3D11Call lastCall;
static HRESULT nextResult = S_OK;
static LONG releases;

typedef struct FakeDevice FakeDevice;
/* The three IUnknown slots in COM's order; a caller finds Release by its position, so the order
   must stay. */
typedef struct
{
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(FakeDevice*, const GUID*, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(FakeDevice*);
    ULONG(STDMETHODCALLTYPE* Release)(FakeDevice*);
} FakeDeviceVtbl;
struct FakeDevice
{
    const FakeDeviceVtbl* vtbl;
};

static HRESULT STDMETHODCALLTYPE FakeQueryInterface(FakeDevice* self, const GUID* id, void** object)
{
    (void)self;
    (void)id;
    *object = NULL;
    return E_NOINTERFACE;
}
static ULONG STDMETHODCALLTYPE FakeAddRef(FakeDevice* self)
{
    (void)self;
    return 2;
}
static ULONG STDMETHODCALLTYPE FakeRelease(FakeDevice* self)
{
    (void)self;
    /* Nothing is freed, since the device is a static object; the atomic increment keeps the count
       right when several threads release. */
    InterlockedIncrement(&releases);
    return 0;
}

static const FakeDeviceVtbl fakeVtbl = {FakeQueryInterface, FakeAddRef, FakeRelease};
static FakeDevice fakeDevice = {&fakeVtbl};

__declspec(dllexport) HRESULT WINAPI D3D11CreateDevice(void* adapter, int driverType, HMODULE software,
                                                       UINT flags, const int* featureLevels, UINT levelCount,
                                                       UINT sdkVersion, void** device, int* obtainedLevel,
                                                       void** context)
{
    UINT i;
    lastCall.calls++;
    lastCall.adapter = adapter;
    lastCall.driverType = driverType;
    lastCall.software = software;
    lastCall.flags = flags;
    lastCall.levelCount = levelCount;
    /* Stores at most FAKE_D3D11_MAX_LEVELS entries, while levelCount keeps the number passed: for
       10 levels, eight are copied and levelCount says 10. With a count of 0 the array is not read,
       so it may be NULL. */
    for (i = 0; i < levelCount && i < FAKE_D3D11_MAX_LEVELS; ++i)
        lastCall.featureLevels[i] = featureLevels[i];
    lastCall.sdkVersion = sdkVersion;
    lastCall.deviceRequested = device != NULL;
    lastCall.levelRequested = obtainedLevel != NULL;
    lastCall.contextRequested = context != NULL;
    /* Follows the chosen result: a failure code yields NULL, a success code the shared device. */
    if (device != NULL)
        *device = SUCCEEDED(nextResult) ? &fakeDevice : NULL;
    return nextResult;
}

__declspec(dllexport) void FakeD3D11Reset(HRESULT result)
{
    FakeD3D11Call empty = {0};
    lastCall = empty;
    nextResult = result;
    releases = 0;
}

__declspec(dllexport) const FakeD3D11Call* FakeD3D11LastCall(void)
{
    /* Points at the live record, not a copy, so later calls and resets show through it. */
    return &lastCall;
}

__declspec(dllexport) LONG FakeD3D11Releases(void)
{
    return releases;
}
