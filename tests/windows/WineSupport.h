#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "RunningUnderWine.h"

// Tests that change machine-wide state (the game's registry key, drives, the
// documents folder) run only inside a Wine prefix made for the test run: they
// check RunningUnderWine() first.

// The folder of the running test program, where its helper DLLs are built.
inline std::filesystem::path ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// A value under HKEY_LOCAL_MACHINE\SOFTWARE written as the tests need it; the key
// made for it is removed again with everything in it.
class MachineRegistryKey
{
public:
    explicit MachineRegistryKey(std::wstring subKey) : m_subKey(std::move(subKey))
    {
        m_created = RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &m_key, nullptr) == ERROR_SUCCESS;
    }
    ~MachineRegistryKey()
    {
        if (!m_created)
            return;
        RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_subKey.c_str());
    }
    MachineRegistryKey(const MachineRegistryKey&) = delete;
    MachineRegistryKey& operator=(const MachineRegistryKey&) = delete;

    bool Created() const { return m_created; }
    const std::wstring& SubKey() const { return m_subKey; }

    bool Set(const std::wstring& name, DWORD type, const void* data, std::size_t bytes) const
    {
        return RegSetValueExW(m_key, name.c_str(), 0, type, static_cast<const BYTE*>(data),
                              static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
    }

private:
    std::wstring m_subKey;
    HKEY m_key = nullptr;
    bool m_created = false;
};
