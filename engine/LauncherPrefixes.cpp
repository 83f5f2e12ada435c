/*
 * Gathers the Wine prefixes that Heroic, Lutris and Bottles record below a home folder.
 * LauncherPrefixes visits the launchers' native and Flatpak folders in a fixed order, lists them
 * with FilesIn and hands each settings text to a parser: HeroicGamePrefixes goes through JSON
 * members, LutrisGamePrefix scans YAML line by line without a YAML library. For Bottles the folder
 * entries themselves are the prefixes and no file is read. The parsers refuse by returning
 * nothing, so a malformed file costs only its own entries. A prefix named by several files is
 * listed several times.
 */
#include "LauncherPrefixes.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "PathText.h"

namespace fs = std::filesystem;

namespace
{
// A path the settings name: UTF-8 text without NUL.
std::optional<fs::path> PathOfText(const std::string& text)
{
    // The system's file calls end a path at the first NUL, so a text holding one would reach
    // another path than the one written.
    if (text.empty() || text.find('\0') != std::string::npos)
        return std::nullopt;
    return PathFromUtf8(text);
}

// ---- Heroic ----

std::optional<fs::path> HeroicPrefixOfGame(const nlohmann::ordered_json& game)
{
    // With the winePrefix "/p" the result is /p/pfx when the type in wineVersion is "proton", and
    // /p when it is anything else or missing. A relative prefix is dropped, as the settings do not
    // say what it starts from.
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

std::vector<std::string_view> Lines(std::string_view text)
{
    // The lines are views into text, which must outlive them. A carriage return before the line
    // feed is cut off, and a line break at the very end adds no empty line.
    std::vector<std::string_view> lines;
    while (!text.empty())
    {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::size_t Indent(std::string_view line)
{
    const auto first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

bool IsBlankOrComment(std::string_view line)
{
    // LutrisGamePrefix needs this test before it looks at the indent: an empty line has indent 0
    // and would otherwise end the section.
    const auto first = line.find_first_not_of(' ');
    return first == std::string_view::npos || line[first] == '#';
}

std::string_view TrimTrailingSpaces(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A single-quoted scalar on one line: '' stands for one quote.
std::optional<std::string> SingleQuoted(std::string_view value)
{
    if (value.size() < 2 || value.back() != '\'')
        return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i + 1 < value.size(); ++i)
    {
        if (value[i] == '\'')
        {
            // A quote inside must have its partner before the closing quote: 'it''s' gives it's,
            // while 'a'' is refused because the last of its quotes is already the closing one.
            if (i + 2 >= value.size() || value[i + 1] != '\'')
                return std::nullopt;
            ++i;
        }
        text += value[i];
    }
    return text;
}

// A double-quoted scalar on one line, with the escapes a path needs (\\ and
// \"); any other escape is refused rather than guessed.
std::optional<std::string> DoubleQuoted(std::string_view value)
{
    if (value.size() < 2 || value.back() != '"')
        return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i + 1 < value.size(); ++i)
    {
        char c = value[i];
        if (c == '"')
            return std::nullopt;
        if (c == '\\')
        {
            // An escape may not use up the closing quote: "a\" is refused as unfinished.
            if (i + 2 >= value.size() || (value[i + 1] != '\\' && value[i + 1] != '"'))
                return std::nullopt;
            c = value[++i];
        }
        text += c;
    }
    return text;
}

// A plain scalar: no indicator at its start, no comment, no ": " inside.
std::optional<std::string> Plain(std::string_view value)
{
    if (value.empty() || std::string_view("&*!|>%@`{}[],#'\"-?:").find(value.front()) != std::string_view::npos)
        return std::nullopt;
    // A value with a trailing comment is refused whole, not cut: "/a #b" names nothing, while
    // "/a#b" is taken as it stands.
    if (value.find(" #") != std::string_view::npos || value.find(": ") != std::string_view::npos ||
        value.find('\t') != std::string_view::npos)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> ScalarValue(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    if (value.front() == '\'')
        return SingleQuoted(value);
    if (value.front() == '"')
        return DoubleQuoted(value);
    return Plain(value);
}

// The value of key in "key: value" at the line's start, after indent.
std::optional<std::string_view> ValueOf(std::string_view line, std::size_t indent, std::string_view key)
{
    // indent must not exceed the line's length, or substr throws; the callers pass 0 or
    // Indent(line). With the key "prefix", the text "prefix: /p " gives "/p", a bare "prefix:"
    // gives an empty value, and "prefix:/p" gives nothing, since YAML wants a space after the
    // colon of a plain key.
    const std::string_view rest = line.substr(indent);
    if (rest.substr(0, key.size()) != key || rest.substr(key.size(), 1) != ":")
        return std::nullopt;
    std::string_view value = rest.substr(key.size() + 1);
    if (!value.empty() && value.front() != ' ')
        return std::nullopt;
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    return TrimTrailingSpaces(value);
}

// ---- The launchers' folders ----

// The entries of folder whose names end with extension, by name; none when
// the folder cannot be listed.
std::vector<fs::path> FilesIn(const platform::FileSystem& files, const fs::path& folder, const char* extension)
{
    std::vector<fs::path> found;
    try
    {
        // A null extension keeps every entry, which is how the bottles are listed.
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
    // With exceptions off, a malformed text parses to a discarded value, which is not an object
    // either.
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
    const auto lines = Lines(yaml);
    auto line = lines.begin();
    // Stops only at a bare "game:" without indent. ValueOf gives an empty view for that line and
    // nullopt for one with another key, and nullopt does not equal an empty view. A value on the
    // same line, as in "game: {}", is passed over.
    while (line != lines.end() && !(Indent(*line) == 0 && ValueOf(*line, 0, "game") == std::string_view()))
        ++line;
    if (line == lines.end())
        return std::nullopt;
    std::optional<std::size_t> keyIndent; // the indent of the section's keys, set by its first one
    for (++line; line != lines.end(); ++line)
    {
        if (IsBlankOrComment(*line))
            continue;
        const std::size_t indent = Indent(*line);
        if (indent == 0)
            break; // the next top-level key ends the section
        if (!keyIndent)
            keyIndent = indent;
        // With the section's keys at indent 2, a "prefix:" at indent 4 belongs to a nested mapping
        // and must not be taken for the game's own.
        if (indent != *keyIndent)
            continue; // a line of a nested value
        if (const auto value = ValueOf(*line, indent, "prefix"))
        {
            const auto text = ScalarValue(*value);
            return text ? PathOfText(*text) : std::nullopt;
        }
    }
    return std::nullopt;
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
                    // "~/Games/x" becomes Games/x below home. The slash goes along with the tilde,
                    // because joining a path that starts with a slash would replace home.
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
