#pragma once

#include <filesystem>
#include <system_error>

#include "RunningUnderWine.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#include <string>

namespace make_link_detail
{
// Under Wine, which makes no symbolic links or junctions of its own, the host's
// ln makes one: Wine starts a Unix program like any other, and reports a link
// to a folder as a reparse point. False on Windows itself.
inline bool MakeHostLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
    using UnixName = char* (*)(const wchar_t*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto unixName =
        kernel ? reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, "wine_get_unix_file_name")))
               : nullptr;
    if (unixName == nullptr)
        return false;
    const auto text = [&](const std::filesystem::path& path) {
        char* const converted = unixName(path.c_str()); // UTF-8, on Wine's process heap
        std::wstring wide(converted ? MultiByteToWideChar(CP_UTF8, 0, converted, -1, nullptr, 0) : 0, L'\0');
        if (converted)
            MultiByteToWideChar(CP_UTF8, 0, converted, -1, wide.data(), static_cast<int>(wide.size()));
        HeapFree(GetProcessHeap(), 0, converted);
        return std::wstring(wide.c_str());
    };
    std::wstring command = L"ln -s \"" + text(target) + L"\" \"" + text(link) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine may signal the end of a Unix program before it has run: wait for the link.
    for (int tries = 0; tries < 100 && GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; ++tries)
        Sleep(20);
    return true;
}
} // namespace make_link_detail
#endif

// Makes link lead to target (which need not exist): a symbolic link, or on
// Windows a junction where the system makes no symbolic links for folders.
// False when this system cannot make one here.
inline bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link, bool folder)
{
#ifdef _WIN32
    const auto isLink = [&] {
        const DWORD attributes = GetFileAttributesW(link.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    };
    const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) && isLink())
        return true;
    if (folder)
    {
        const std::wstring command = L"cmd /c mklink /J \"" + link.native() + L"\" \"" + target.native() + L"\" >NUL 2>&1";
        _wsystem(command.c_str());
        if (isLink())
            return true;
    }
    return isLink();
#else
    std::error_code failed;
    if (folder)
        std::filesystem::create_directory_symlink(target, link, failed);
    else
        std::filesystem::create_symlink(target, link, failed);
    return !failed;
#endif
}

// Makes link lead to the folder target as MakeLink does; under Wine, which
// makes no links of its own, the host's link, which Wine reports as a reparse
// point. Only for trees whose clean-up never walks through the link: the
// standard library here takes such a link for a folder.
inline bool MakeFolderLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
    if (MakeLink(target, link, true))
        return true;
#ifdef _WIN32
    if (make_link_detail::MakeHostLink(target, link))
    {
        const DWORD attributes = GetFileAttributesW(link.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }
#endif
    return false;
}
