#pragma once

// What the native benchmarks install: a generated payload of 5,000 files, a
// game and its documents folder to install it into, and a Wine prefix of the
// run's own whose registry the installation sets the mod's load order in
// (the machine's own may have none).

#include <filesystem>
#include <stdlib.h> // setenv
#include <string>

#include "PeBuilder.h"
#include "TempDir.h"

constexpr int GeneratedPayloadFiles = 5000;

// The mod's DLL and symbols, its settings, and the rest split between the
// documents folder and the mod folder, in subfolders of 100 files.
inline void WritePayload(const std::filesystem::path& payload)
{
    const PeBuilder dll({"D3D11CreateDevice"});
    WriteFile(payload / "d3d11.dll", std::string(dll.bytes.begin(), dll.bytes.end()));
    WriteFile(payload / "d3d11.pdb", std::string(4096, 'p'));
    WriteFile(payload / "KLEM" / "Settings.ini", "[KLEM]\nEnabled=1\n");
    const std::string content(2048, 'k');
    for (int i = 3; i < GeneratedPayloadFiles; ++i)
    {
        const std::filesystem::path root = i % 2 ? payload / "KLEM" / "data" : payload / "KLEM Mod";
        WriteFile(root / ("part" + std::to_string(i / 100)) / ("file_" + std::to_string(i) + ".bin"), content);
    }
}

struct Target
{
    std::filesystem::path game;
    std::filesystem::path documents;
};

inline Target MakeTarget(const std::filesystem::path& root)
{
    Target target{root / "The Sims 4", root / "Documents" / "Electronic Arts" / "The Sims 4"};
    WriteFile(target.game / "Game" / "Bin" / "TS4_x64.exe", "MZ");
    std::filesystem::create_directories(target.documents / "Mods");
    WriteFile(target.documents / "Options.ini", "[options]\nforcedx9 = 1\n");
    return target;
}

// Makes prefix and points WINEPREFIX at it.
inline void UseOwnWinePrefix(const std::filesystem::path& prefix)
{
    WriteFile(prefix / "user.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n");
    setenv("WINEPREFIX", prefix.c_str(), 1);
}
