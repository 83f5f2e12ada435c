#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The DLLs with version resources that tests/support/versioned builds with
// mingw-w64: other-overlay (Other Overlay 5.9.2), klem-earlier (Klem 1.2),
// klem-payload (KLEM 1.3), frame-limiter (Frame Limiter, file version 2.0.1),
// unlisted-table (a string table its translation list does not name). Empty
// when the build had no mingw-w64 to make them.
inline std::optional<std::filesystem::path> VersionedDll(const std::string& name)
{
#ifdef KLEM_VERSIONED_DLLS
    return std::filesystem::u8path(KLEM_VERSIONED_DLLS) / (name + ".dll");
#else
    (void)name;
    return std::nullopt;
#endif
}
