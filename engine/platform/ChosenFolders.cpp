// Where a path lies below the chosen folders of a run (RunFolders); the same
// on every system.
#include "platform/ChosenFolderPaths.h"
#include "platform/Platform.h"
#include "platform/RunFolders.h"

#include <algorithm>

#include "base/PathText.h"

namespace engine
{

namespace fs = std::filesystem;

namespace platform
{
// m_message is built from m_reason, so m_reason has to be declared before it in the class.
LinkOnTheWayError::LinkOnTheWayError(const char* operation, const fs::path& path, const fs::path& link)
    : fs::filesystem_error(operation, path, link, std::make_error_code(std::errc::too_many_symbolic_link_levels)),
      m_reason(Quote(link) + " is a link"),
      m_message(std::string("Unable to ") + operation + " " + Quote(path) + ": " + m_reason)
{
}

namespace chosen
{
fs::path NormalPath(const fs::path& path)
{
    const fs::path normal = path.lexically_normal();
    // "/a/x/../b/" normalises to "/a/b/", whose file name is empty, so its parent "/a/b" is taken.
    // A bare root has no file name either but is kept.
    return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
}

fs::path PathBelow::Prefix(std::size_t count) const
{
    fs::path prefix = *folder;
    for (std::size_t name = 0; name < count; ++name)
        prefix /= names[name];
    return prefix;
}

namespace
{
using Text = fs::path::string_type;
constexpr fs::path::value_type Separator = fs::path::preferred_separator;

bool EndsInSeparator(const Text& text)
{
    return !text.empty() && text.back() == Separator;
}

// Where the names of an absolute path begin after its root ("/", "C:\"),
// 0 for a path with none; npos for a root that is spelled otherwise.
std::size_t NamesStart(const Text& text)
{
#ifdef _WIN32
    if (text.size() >= 3 && text[1] == L':' && text[2] == Separator)
        return 3;
    return !text.empty() && (text[0] == Separator || text[0] == L'/') ? Text::npos : 0;
#else
    return !text.empty() && text[0] == Separator ? text.find_first_not_of(Separator) == 1 ? 1 : Text::npos : 0;
#endif
}

// Whether text is spelled as NormalPath spells it, which most paths the
// engine makes are: names between single separators of the system's own
// kind, none of them empty, "." or "..".
bool IsNormalText(const Text& text)
{
    std::size_t start = NamesStart(text);
    if (start == Text::npos || start == text.size())
        return false;
    for (;;)
    {
        std::size_t end = start;
        while (end < text.size() && text[end] != Separator)
        {
#ifdef _WIN32
            if (text[end] == L'/')
                return false;
#endif
            ++end;
        }
        const std::size_t length = end - start;
        if (length == 0 || (text[start] == '.' && (length == 1 || (length == 2 && text[start + 1] == '.'))))
            return false;
        if (end == text.size())
            return true;
        start = end + 1;
    }
}

// Split for a path already spelled as NormalPath spells it: the chosen
// folders are compared as text, with no path built on the way.
std::optional<PathBelow> SplitNormalText(const std::vector<std::shared_ptr<const fs::path>>& chosenFolders,
                                        const Text& text)
{
    const std::shared_ptr<const fs::path>* innermost = nullptr;
    for (const auto& folder : chosenFolders)
    {
        const Text& prefix = folder->native();
        if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0 ||
            !(EndsInSeparator(prefix) || text[prefix.size()] == Separator))
            continue;
        if (innermost == nullptr || prefix.size() > (*innermost)->native().size())
            innermost = &folder;
    }
    if (innermost == nullptr)
        return std::nullopt;
    PathBelow split{*innermost, {}};
    const Text& folderText = (*innermost)->native();
    std::size_t start = folderText.size() + (EndsInSeparator(folderText) ? 0 : 1);
    split.names.reserve(static_cast<std::size_t>(std::count(text.begin() + start, text.end(), Separator)) + 1);
    for (;;)
    {
        const std::size_t end = std::min(text.find(Separator, start), text.size());
        split.names.emplace_back(text.substr(start, end - start));
        if (end == text.size())
            return split;
        start = end + 1;
    }
}
} // namespace

Text PathBelow::PrefixText(std::size_t count) const
{
    Text prefix = folder->native();
    for (std::size_t name = 0; name < count; ++name)
    {
        if (!EndsInSeparator(prefix))
            prefix += Separator;
        prefix += names[name].native();
    }
    return prefix;
}

std::optional<PathBelow> Split(const RunFolders& run, const fs::path& path)
{
    const auto& chosenFolders = run.Chosen();
    if (chosenFolders.empty())
        return std::nullopt;
    // A path that matches no folder as text is compared by its names, as
    // the folders' own spelling may differ (a drive letter's case).
    if (IsNormalText(path.native()))
        if (auto split = SplitNormalText(chosenFolders, path.native()))
            return split;
    const fs::path normal = NormalPath(path);
    std::optional<PathBelow> innermost;
    for (const auto& folder : chosenFolders)
    {
        auto part = normal.begin();
        bool below = true;
        for (auto folderPart = folder->begin(); below && folderPart != folder->end(); ++folderPart, ++part)
            below = part != normal.end() && *part == *folderPart;
        if (!below || part == normal.end())
            continue;
        PathBelow split{folder, {}};
        for (; part != normal.end(); ++part)
            if (!part->empty())
                split.names.push_back(*part);
        if (!innermost || split.names.size() < innermost->names.size())
            innermost = std::move(split);
    }
    return innermost;
}
} // namespace chosen
} // namespace platform

} // namespace engine
