#include "launchers/LauncherPrefixes.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

#include "base/PathText.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
// A path the settings name: UTF-8 text without NUL.
std::optional<fs::path> PathOfText(const std::string& text)
{
    if (text.empty() || text.find('\0') != std::string::npos)
        return std::nullopt;
    return PathFromUtf8(text);
}

// ---- Heroic ----

std::optional<fs::path> HeroicPrefixOfGame(const nlohmann::ordered_json& game)
{
    const auto prefix = game.find("winePrefix");
    if (prefix == game.end() || !prefix->is_string())
        return std::nullopt;
    auto folder = PathOfText(prefix->get<std::string>());
    if (!folder || !folder->is_absolute())
        return std::nullopt;
    const auto version = game.find("wineVersion");
    if (version != game.end() && version->is_object())
        if (const auto type = version->find("type"); type != version->end() && *type == "proton")
            return *folder / "pfx";
    return folder;
}

// ---- Lutris ----

// The value of key when node is a mapping that has it; else an undefined
// node, or a null one.
YAML::Node Member(const YAML::Node& node, const char* key)
{
    return node.IsDefined() && node.IsMap() ? node[key] : YAML::Node();
}

// ---- The launchers' folders ----

// The entries of folder whose names end with extension, by name; none when
// the folder cannot be listed.
std::vector<fs::path> FilesIn(const platform::FileSystem& files, const fs::path& folder, const char* extension)
{
    std::vector<fs::path> found;
    try
    {
        for (const fs::path& name : files.FolderEntries(folder))
            if (!extension || name.extension() == extension)
                found.push_back(folder / name);
    }
    catch (const std::exception&)
    {
        return {}; // no such folder, or one that cannot be read: it records nothing
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::string> Settings(const platform::FileSystem& files, const fs::path& file)
{
    return files.ReadSmallFile(file, LauncherSettingsMaxBytes);
}
} // namespace

std::vector<fs::path> HeroicGamePrefixes(std::string_view json)
{
    // Ordered: the members in the order the file holds them.
    const auto settings = nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!settings.is_object())
        return {};
    std::vector<fs::path> prefixes;
    for (const auto& member : settings.items())
        if (member.value().is_object())
            if (auto prefix = HeroicPrefixOfGame(member.value()))
                prefixes.push_back(std::move(*prefix));
    return prefixes;
}

std::optional<fs::path> LutrisGamePrefix(std::string_view yaml)
{
    if (yaml.size() > LauncherSettingsMaxBytes)
        return std::nullopt;
    try
    {
        // Only the first document is read. The library bounds how deep
        // collections nest; an alias is a reference, never a copy. It takes a
        // quoted scalar that the text leaves open after a line break as closed
        // where the text ends: the marker of a document's end after the text
        // makes that the error it is, and ends any valid document as its end
        // of text would.
        const YAML::Node settings = YAML::Load(std::string(yaml) + "\n...\n");
        const YAML::Node prefix = Member(Member(settings, "game"), "prefix");
        if (!prefix.IsDefined() || !prefix.IsScalar())
            return std::nullopt; // absent, null ("prefix:", "~"), a sequence or a mapping
        const std::string& text = prefix.Scalar();
        // No folder Lutris makes has a line break in its name, and the log
        // names a prefix on one line.
        if (text.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        return PathOfText(text);
    }
    catch (const YAML::Exception&)
    {
        return std::nullopt; // not YAML, or nested too deep
    }
}

std::vector<LauncherPrefix> LauncherPrefixes(const platform::FileSystem& files, const fs::path& home)
{
    std::vector<LauncherPrefix> found;
    const fs::path flatpaks = home / ".var" / "app";

    for (const fs::path& config : {home / ".config" / "heroic",
                                   flatpaks / "com.heroicgameslauncher.hgl" / "config" / "heroic"})
        for (const fs::path& file : FilesIn(files, config / "GamesConfig", ".json"))
            if (const auto text = Settings(files, file))
                for (fs::path& prefix : HeroicGamePrefixes(*text))
                    found.push_back({std::move(prefix), "Heroic"});

    for (const fs::path& lutris :
         {home / ".config" / "lutris", home / ".local" / "share" / "lutris",
          flatpaks / "net.lutris.Lutris" / "config" / "lutris", flatpaks / "net.lutris.Lutris" / "data" / "lutris"})
        for (const fs::path& file : FilesIn(files, lutris / "games", ".yml"))
            if (const auto text = Settings(files, file))
                if (auto prefix = LutrisGamePrefix(*text))
                {
                    const std::string written = PathToUtf8(*prefix);
                    if (written.rfind("~/", 0) == 0)
                        *prefix = home / PathFromUtf8(written.substr(2));
                    if (prefix->is_absolute())
                        found.push_back({std::move(*prefix), "Lutris"});
                }

    for (const fs::path& bottles :
         {home / ".local" / "share" / "bottles" / "bottles",
          flatpaks / "com.usebottles.bottles" / "data" / "bottles" / "bottles"})
        for (fs::path& bottle : FilesIn(files, bottles, nullptr))
            found.push_back({std::move(bottle), "Bottles"});
    return found;
}

} // namespace engine
