#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace engine
{

// How the file-system operations of each system find where a path lies with
// respect to the folders of ChosenFolders (Platform.h).
namespace platform::chosen
{
// A path strictly below a chosen folder: the folder as the user gave it and the
// names that lead from it to the path's entry.
struct PathBelow
{
    std::shared_ptr<const std::filesystem::path> folder; // shared with the chosen folders: copied at no cost
    std::vector<std::filesystem::path> names; // never empty

    // The chosen folder followed by the first count names.
    std::filesystem::path Prefix(std::size_t count) const;
    // The same as text, in the spelling NormalPath gives.
    std::filesystem::path::string_type PrefixText(std::size_t count) const;
};

// path in the one spelling compared: no "." or "x/..", no trailing separator.
std::filesystem::path NormalPath(const std::filesystem::path& path);

// Where path lies below the innermost chosen folder of this thread that holds
// it; empty when it lies below none, or is one itself.
std::optional<PathBelow> Split(const std::filesystem::path& path);

// Closes whatever this thread keeps open for the folder at path and below it;
// defined with the table itself (FileSystem.cpp, OpenFoldersOfThread.h).
void ForgetOpenFolders(const std::filesystem::path& path);

// Sets how many folders this thread keeps open at most; defined as above.
void KeepOpenFoldersAtMost(std::size_t count);

// Makes this thread's table of open folders, which lives as long as what
// this returns; defined as above. Storage of a thread holds only a pointer
// to it: objects with destructors there are destroyed out of order when a
// thread ends, in programs built with mingw-w64.
std::shared_ptr<void> MakeOpenFoldersOfThisThread();
} // namespace platform::chosen

} // namespace engine
