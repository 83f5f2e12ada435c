#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "platform/ChosenFolderPaths.h"

// The folders that the file-system operations of each system keep open below
// a run's chosen folders (RunFolders.h), and the walk that reaches a
// folder there through them; the same on every system, over its own handle.
namespace engine::platform::chosen
{
// Open folders by path (NormalPath), at most a bound of them: beyond it the
// folder used least recently is let go, and opened again, checked as the first
// time, when it is needed again. A walk down a deep tree keeps the folders it
// is in, so each folder is opened once however deep the tree goes.
template <typename Handle> class OpenFolderTable
{
public:
    explicit OpenFolderTable(std::size_t mostOpen) : m_mostOpen(mostOpen) {}

    // The open folder at path (its text as NormalPath spells it), or null;
    // finding it counts as a use.
    std::shared_ptr<const Handle> Find(const std::filesystem::path& path) { return Find(path.native()); }
    std::shared_ptr<const Handle> Find(const typename std::filesystem::path::string_type& path)
    {
        const auto found = m_folders.find(path);
        if (found == m_folders.end())
            return nullptr;
        found->second.lastUse = ++m_uses;
        return found->second.handle;
    }

    // Keeps handle open as the folder at path; a caller that still holds a
    // folder let go keeps its handle open until it lets it go too.
    std::shared_ptr<const Handle> Keep(const std::filesystem::path& path, Handle handle)
    {
        auto kept = std::make_shared<const Handle>(std::move(handle));
        m_folders[path.native()] = Folder{kept, ++m_uses};
        Trim();
        return kept;
    }

    // Keeps at most mostOpen folders from now on.
    void Limit(std::size_t mostOpen)
    {
        m_mostOpen = mostOpen;
        Trim();
    }

    // Lets go of the folder at path and every folder below it.
    void ForgetFolderAndBelow(const std::filesystem::path& path)
    {
        using Text = typename std::filesystem::path::string_type;
        const Text folder = NormalPath(path).native();
        m_folders.erase(folder);
        // Below it: the names that go on from it with a separator, which sort
        // between that separator and the next character.
        const Text below = EndsInSeparator(folder) ? folder : folder + Separator;
        Text after = below;
        ++after.back();
        m_folders.erase(m_folders.lower_bound(below), m_folders.lower_bound(after));
    }

    std::size_t Size() const { return m_folders.size(); }

private:
    // Lets go of the folders used least recently beyond the bound.
    void Trim()
    {
        while (m_folders.size() > m_mostOpen)
        {
            auto oldest = m_folders.begin();
            for (auto folder = m_folders.begin(); folder != m_folders.end(); ++folder)
                if (folder->second.lastUse < oldest->second.lastUse)
                    oldest = folder;
            m_folders.erase(oldest);
        }
    }

    using Char = std::filesystem::path::value_type;
    static constexpr Char Separator = std::filesystem::path::preferred_separator;

    // A folder that ends in a separator (a root) has its entries right after it.
    static bool EndsInSeparator(const typename std::filesystem::path::string_type& folder)
    {
        return !folder.empty() && folder.back() == Separator;
    }

    struct Folder
    {
        std::shared_ptr<const Handle> handle;
        std::uint64_t lastUse = 0;
    };

    std::size_t m_mostOpen;
    std::uint64_t m_uses = 0;
    std::map<typename std::filesystem::path::string_type, Folder> m_folders;
};

// The folder at below.Prefix(count), open: found in table, or reached from the
// deepest folder on its way that is open there, each folder after it opened by
// openChild(parent, name, path) relative to the one above (the chosen folder
// itself, when none is open, by openChosen(path)). Every folder opened stays in
// table.
template <typename Handle, typename OpenChosen, typename OpenChild>
std::shared_ptr<const Handle> OpenFolderBelow(OpenFolderTable<Handle>& table, const PathBelow& below,
                                              std::size_t count, const OpenChosen& openChosen,
                                              const OpenChild& openChild)
{
    // Most often the folder itself is open: found without a path being built.
    if (std::shared_ptr<const Handle> open = table.Find(below.PrefixText(count)))
        return open;
    std::filesystem::path reached = below.Prefix(count);
    std::size_t depth = count;
    std::shared_ptr<const Handle> folder;
    while (!folder && depth > 0)
    {
        reached = reached.parent_path(); // each name is one component: the parent is the prefix one shorter
        --depth;
        folder = table.Find(reached);
    }
    if (!folder)
        folder = table.Keep(reached, openChosen(reached));
    for (; depth < count; ++depth)
    {
        reached /= below.names[depth];
        folder = table.Keep(reached, openChild(*folder, below.names[depth], reached));
    }
    return folder;
}
} // namespace engine::platform::chosen
