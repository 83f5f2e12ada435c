#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "base/PathText.h"

// Steam's files as Steam writes them, for tests that lay out Steam folders and
// libraries on real trees.

// A path as Steam writes it into a .vdf string: UTF-8, quoted, backslashes and
// quotes escaped.
inline std::string VdfString(const std::filesystem::path& path)
{
    std::string quoted = "\"";
    for (const char c : engine::PathToUtf8(path))
    {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

struct ListedLibrary
{
    std::filesystem::path folder;
    std::vector<std::string> apps;
};

// libraryfolders.vdf as current Steam writes it.
inline std::string LibraryFoldersText(const std::vector<ListedLibrary>& libraries)
{
    std::string text = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < libraries.size(); ++i)
    {
        text += "\t\"" + std::to_string(i) + "\"\n\t{\n";
        text += "\t\t\"path\"\t\t" + VdfString(libraries[i].folder) + "\n";
        text += "\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"4134128458462843536\"\n";
        text += "\t\t\"apps\"\n\t\t{\n";
        for (const auto& app : libraries[i].apps)
            text += "\t\t\t\"" + app + "\"\t\t\"53147215360\"\n";
        text += "\t\t}\n\t}\n";
    }
    return text + "}\n";
}

// An app manifest (appmanifest_<id>.acf) with installDirLine, whole lines, in
// the place where Steam writes "installdir".
inline std::string ManifestText(const std::string& appId, const std::string& installDirLine)
{
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + appId + "\"\n\t\"universe\"\t\t\"1\"\n\t\"name\"\t\t\"The Sims 4\"\n" +
           installDirLine + "\t\"StateFlags\"\t\t\"4\"\n}\n";
}

inline void WriteLibraryFolders(const std::filesystem::path& steam, const std::string& text)
{
    WriteFile(steam / "steamapps" / "libraryfolders.vdf", text);
}

inline void WriteManifest(const std::filesystem::path& library, const std::string& appId, const std::string& installDir)
{
    WriteFile(library / "steamapps" / ("appmanifest_" + appId + ".acf"),
              ManifestText(appId, "\t\"installdir\"\t\t\"" + installDir + "\"\n"));
}
