// The reader of Steam's key-value files, on any text: it never crashes, what it
// accepts stays within its depth and entry limits, and writing an accepted tree
// back out and reading it again gives the same tree. Read as a game's manifest,
// the same text never yields a game folder other than one plain folder directly
// below the library's steamapps/common. Read as an account's localconfig.vdf,
// launch options are found only in a text the reader accepts, and every option
// said to keep the mod out is a piece of them as written.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "game/LaunchOptions.h"
#include "launchers/SteamLibraries.h"
#include "launchers/SteamVdf.h"
#include "platform/Platform.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
const std::string AppId = "1222670";

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        switch (c)
        {
        case '\\': quoted += "\\\\"; break;
        case '"': quoted += "\\\""; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        default: quoted += c;
        }
    }
    return quoted + '"';
}

// The tree as text without any spacing, so it is never longer than the text it
// was read from and stays within the reader's size limit.
std::string Write(const VdfBlock& block)
{
    std::string text;
    for (const auto& entry : block.entries)
    {
        text += Quoted(entry.key);
        if (const auto* value = std::get_if<std::string>(&entry.value))
            text += Quoted(*value);
        else
            text += '{' + Write(std::get<VdfBlock>(entry.value)) + '}';
    }
    return text;
}

// Entries in the tree, after checking that no block lies deeper than the limit.
std::size_t CountEntries(const VdfBlock& block, std::size_t depth)
{
    Require(depth <= VdfMaxDepth, "a block nested deeper than the limit");
    std::size_t count = block.entries.size();
    for (const auto& entry : block.entries)
        if (const auto* child = std::get_if<VdfBlock>(&entry.value))
            count += CountEntries(*child, depth + 1);
    return count;
}

void CheckParser(std::string_view text)
{
    const auto tree = ParseVdf(text);
    if (!tree)
        return;
    Require(text.size() <= VdfMaxInputBytes, "an input over the size limit accepted");
    Require(CountEntries(*tree, 0) <= VdfMaxEntries, "more entries than the limit");

    const std::string written = Write(*tree);
    Require(written.size() <= text.size(), "the written tree is longer than its text");
    const auto reread = ParseVdf(written);
    Require(reread.has_value(), "a written tree is not read back");
    Require(*reread == *tree, "a written tree reads back different");
}

const fs::path& Library()
{
    static const ScratchFolder folder("klem-fuzz-steam");
    return folder.path();
}

void CheckManifest(std::string_view text)
{
    const fs::path manifest = Library() / "steamapps" / ("appmanifest_" + AppId + ".acf");
    fs::create_directories(manifest.parent_path());
    {
        std::ofstream out(manifest, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const auto folder = ReadSteamAppFolder(platform::FileSystem(), Library(), AppId);
    if (!folder)
        return;
    Require(folder->parent_path() == Library() / "steamapps" / "common", "a game folder outside steamapps/common");
    const fs::path name = folder->filename();
    Require(!name.empty() && name != "." && name != "..", "a game folder that is not one folder name");
    Require(folder->lexically_normal() == *folder, "a game folder that is not in normal form");
}
void CheckOptions(std::string_view options)
{
    for (const std::string& option : OptionsKeepingModOut(options))
        Require(!option.empty() && options.find(option) != std::string_view::npos,
                "an option said to keep the mod out that the launch options do not hold");
}

void CheckLaunchOptions(std::string_view text)
{
    const auto options = LaunchOptionsOf(text, AppId);
    if (options)
    {
        Require(ParseVdf(text).has_value(), "launch options from a text the reader refuses");
        CheckOptions(*options);
    }
    CheckOptions(text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckParser(text);
    CheckManifest(text);
    CheckLaunchOptions(text);
    return 0;
}
