#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace engine
{

namespace platform
{
class RunFolders;
}

// How the file-system operations of each system find where a path lies with
// respect to the chosen folders of a run (RunFolders.h).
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

// Where path lies below the innermost chosen folder of run that holds it;
// empty when it lies below none, or is one itself.
std::optional<PathBelow> Split(const RunFolders& run, const std::filesystem::path& path);

// Lets go of what run keeps open for the folder at path and below it.
void ForgetOpenFolders(const RunFolders& run, const std::filesystem::path& path);
} // namespace platform::chosen

} // namespace engine
