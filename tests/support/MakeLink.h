#pragma once

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#include <string>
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
