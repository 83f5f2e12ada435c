#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

// Whether the program runs under Wine rather than on Windows itself (always
// false elsewhere).
inline bool RunningUnderWine()
{
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
