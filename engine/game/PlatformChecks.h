#pragma once

#include <filesystem>
#include <string_view>

#include "files/FileOperations.h"
#include "platform/Platform.h"

namespace engine
{

class InstallLogger;

// Appended to a file's path to name its downloaded-file mark.
inline constexpr std::string_view ZoneIdentifierSuffix = ":Zone.Identifier";

// True when the machine can create a Direct3D 11 hardware device. Raises
// InstallError when the system d3d11.dll or its entry point is missing.
bool IsDirect3D11Supported(const platform::Platform& system);

// Loads the library at path and unloads it again, logging the outcome.
bool TestLoadLibrary(const platform::Platform& system, InstallLogger* logger, const std::filesystem::path& path);

// Removes the downloaded-file mark of path; always true.
bool UnblockFile(const platform::FileSystem& system, const std::filesystem::path& path, FileOpFlags flags,
                 InstallLogger* logger);

} // namespace engine
