// The mapping of Windows paths into a Wine prefix, on any text: a path comes
// out empty, or below the dosdevices/ entry of the drive it names and never
// climbing out of it, lexically and (for drive C:, a plain folder here) on the
// file system too.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "platform/posix/WinePrefix.h"

using namespace engine;

using namespace platform::posix;
namespace fs = std::filesystem;

namespace
{
// A prefix as wineboot lays it out, made once for the whole run: drive C: leads
// to drive_c/, which holds a user's documents folder, and drive Z: to /.
struct PrefixTree
{
    PrefixTree() : folder("klem-fuzz-prefix"), root(fs::canonical(folder.path()))
    {
        fs::create_directories(root / "dosdevices");
        fs::create_directories(root / "drive_c" / "users" / "steamuser" / "Documents");
        fs::create_directory_symlink("../drive_c", root / "dosdevices" / "c:");
        fs::create_directory_symlink("/", root / "dosdevices" / "z:");
    }

    ScratchFolder folder;
    fs::path root;
};

const PrefixTree& Tree()
{
    static const PrefixTree tree;
    return tree;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiLetter(char c)
{
    return LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z';
}

// Whether path starts with every component of folder and has no ".." after them.
bool LexicallyBelow(const fs::path& path, const fs::path& folder)
{
    auto part = path.begin();
    for (const auto& folderPart : folder)
    {
        if (part == path.end() || *part != folderPart)
            return false;
        ++part;
    }
    for (; part != path.end(); ++part)
        if (*part == "..")
            return false;
    return true;
}

// Whether the file system resolves path to drive_c/ or below it; a path that
// cannot be resolved (too long, say) is left to the lexical check.
bool ResolvesBelow(const fs::path& path, const fs::path& folder)
{
    std::error_code unresolved;
    const fs::path resolved = fs::weakly_canonical(path, unresolved);
    if (unresolved)
        return true;
    const auto relative = resolved.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PrefixTree& tree = Tree();
    const WinePrefix prefix(tree.root, {"steamuser"});
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path mapped = prefix.HostPath(fs::path(text));
    if (mapped.empty())
        return 0;

    Require(text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':', "a path mapped without a drive letter");
    const char drive = LowerAscii(text[0]);
    // The path as the system reads it: up to its first NUL byte.
    const fs::path seen(mapped.c_str());
    Require(LexicallyBelow(seen, tree.root / "dosdevices" / std::string{drive, ':'}),
            "a mapped path outside its drive");
    if (drive == 'c')
        Require(ResolvesBelow(seen, tree.root / "drive_c"), "a mapped path that leads out of drive C:");
    return 0;
}
