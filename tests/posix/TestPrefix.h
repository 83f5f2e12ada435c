#pragma once

#include <filesystem>
#include <string>

#include "TempDir.h"

// The first lines Wine writes into its registry files.
inline const std::string RegistryFileHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";

// A Wine prefix laid out in a temporary directory as wineboot leaves it: drive
// C: (drive_c/, linked from dosdevices/c:) and drive Z: (linked to /).
class TestPrefix
{
public:
    TestPrefix()
    {
        std::filesystem::create_directories(Root() / "dosdevices");
        std::filesystem::create_directories(Root() / "drive_c");
        AddDrive('c', "../drive_c");
        AddDrive('z', "/");
    }

    const std::filesystem::path& Root() const { return m_dir.path(); }

    void AddDrive(char letter, const std::filesystem::path& target) const
    {
        std::filesystem::create_directory_symlink(target, Root() / "dosdevices" / std::string{letter, ':'});
    }

    std::filesystem::path MakeDirectory(const std::filesystem::path& relative) const
    {
        std::filesystem::create_directories(Root() / relative);
        return Root() / relative;
    }

    // Writes a registry file: Wine's header followed by body.
    void WriteRegistry(const std::string& fileName, const std::string& body) const
    {
        WriteFile(Root() / fileName, RegistryFileHeader + body);
    }

private:
    TempDir m_dir;
};
