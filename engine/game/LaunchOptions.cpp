/*
 * Searches the launch options that Steam accounts store for the game for environment settings that
 * stop Wine from loading the mod's d3d11.dll, and logs a warning for each one found.
 * WarnAboutLaunchOptions drives the work: for a Steam folder that has the game directory, it reads
 * the accounts' configuration files, LaunchOptionsOf takes the option string out of the parsed
 * text, and OptionsKeepingModOut splits that string into shell words and tests those before
 * %command%. Text that is absent or malformed yields no options rather than an error.
 */
#include "game/LaunchOptions.h"

#include <algorithm>
#include <system_error>
#include <variant>

#include "base/InstallLogger.h"
#include "game/GameLocations.h"
#include "game/WineOverride.h"
#include "launchers/SteamLibraries.h"
#include "launchers/SteamVdf.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
const std::string_view CommandWord = "%command%";

// The launch options of appId in the first "apps" block, at any depth, that
// lists it with text options (Steam keeps them under
// UserLocalConfigStore/Software/Valve/Steam/apps).
const std::string* FindLaunchOptions(const VdfBlock& block, const std::string& appId)
{
    // Depth-first, in file order. The pointer returned points into block, so it is good only while
    // the parsed document lives.
    for (const VdfEntry& entry : block.entries)
    {
        const auto* inner = std::get_if<VdfBlock>(&entry.value);
        if (!inner)
            continue;
        if (VdfKeysEqual(entry.key, "apps"))
            if (const VdfBlock* app = inner->FindBlock(appId))
                if (const std::string* options = app->FindText("LaunchOptions"))
                    return options;
        // Also reached for an "apps" block that lacks appId or its text options, so such a block
        // does not end the search.
        if (const std::string* options = FindLaunchOptions(*inner, appId))
            return options;
    }
    return nullptr;
}

// The words of a command line as a POSIX shell splits them, quotes removed.
// Each word comes with the text it was written as.
struct Word
{
    std::string value;
    // Kept beside value so that a warning can quote what the player typed:
    // WINEDLLOVERRIDES="d3d11=b" has the value WINEDLLOVERRIDES=d3d11=b, but is written with its
    // quotes.
    std::string written;
};

std::vector<Word> ShellWords(std::string_view text)
{
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')
        {
            ++i;
            continue;
        }
        // text[i] is no blank here, so the inner loop takes at least one character and the outer
        // loop always advances. A bare pair of quotes still makes a word, with an empty value.
        const std::size_t start = i;
        Word word;
        char quote = 0;
        for (; i < text.size(); ++i)
        {
            const char c = text[i];
            // Single quotes are tested first because a backslash is literal inside them. Outside
            // quotes a backslash takes the next character literally; in double quotes it does so
            // only before a quote, a backslash, $ or `. A backslash that ends the text is kept.
            if (quote == '\'')
            {
                if (c == '\'')
                    quote = 0;
                else
                    word.value += c;
            }
            else if (c == '\\' && i + 1 < text.size() &&
                     (quote == 0 || std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos))
                word.value += text[++i];
            else if (quote == '"')
            {
                if (c == '"')
                    quote = 0;
                else
                    word.value += c;
            }
            else if (c == '\'' || c == '"')
                quote = c;
            else if (c == ' ' || c == '\t' || c == '\n')
                break;
            else
                word.value += c;
        }
        // An unclosed quote runs to the end of the text, and the word ends there too.
        word.written = std::string(text.substr(start, i - start));
        words.push_back(std::move(word));
    }
    return words;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return VdfKeysEqual(a, b);
}

// Whether a WINEDLLOVERRIDES value ("d3d11,dxgi=n,b;winhttp=b") gives d3d11 a
// load order that tries Wine's own first, or none.
bool KeepsModDllOut(std::string_view overrides)
{
    while (!overrides.empty())
    {
        // Without a ';' find gives npos, and min turns that into the whole remainder, so the last
        // entry needs no case of its own. The clamp on remove_prefix matters for the same reason:
        // removing more than the view holds is undefined.
        const auto end = std::min(overrides.find(';'), overrides.size());
        const std::string_view entry = overrides.substr(0, end);
        overrides.remove_prefix(std::min(end + 1, overrides.size()));
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos)
            continue;
        // The first '=' divides the entry, so commas before it separate names and commas after it
        // belong to the order: "d3d11,dxgi=n,b" gives the names "d3d11,dxgi" and the order "n,b",
        // which applies to both names.
        std::string_view names = entry.substr(0, equals);
        const std::string_view order = entry.substr(equals + 1);
        while (!names.empty())
        {
            const auto comma = std::min(names.find(','), names.size());
            const std::string_view name = names.substr(0, comma);
            names.remove_prefix(std::min(comma + 1, names.size()));
            if ((EqualsIgnoringAsciiCase(name, "d3d11") || EqualsIgnoringAsciiCase(name, "d3d11.dll")) &&
                !PutsNativeFirst(order))
                return true;
        }
    }
    return false;
}

void Warn(const std::string& option, InstallLogger* logger)
{
    if (option.rfind("PROTON_USE_WINED3D=", 0) == 0)
        logger->Warning("The game's launch options in Steam hold ", option,
                        ", which makes Proton load Wine's own d3d11.dll instead of the mod's: remove ", option,
                        " from them.");
    else
        logger->Warning("The game's launch options in Steam hold ", option,
                        ", which makes Wine load its own d3d11.dll (or none) instead of the mod's: remove d3d11 "
                        "from it, or the whole option.");
}

// The accounts' localconfig.vdf files below a Steam folder; none where its
// userdata folder cannot be listed.
std::vector<fs::path> LocalConfigFiles(const platform::FileSystem& system, const fs::path& steamFolder)
{
    const fs::path accounts = steamFolder / "userdata";
    std::vector<fs::path> names;
    try
    {
        names = system.FolderEntries(accounts);
    }
    catch (const std::system_error&)
    {
        return {};
    }
    std::vector<fs::path> files;
    // Existence is not checked here; the caller passes over a path whose read gives no text.
    for (const fs::path& account : names)
        files.push_back(accounts / account / "config" / "localconfig.vdf");
    return files;
}

bool IsGameFolderOf(const platform::Platform& system, const fs::path& steamFolder, const fs::path& gameDirectory)
{
    // A comparison that gives no answer counts as a different folder.
    for (const SteamAppFolder& found : FindSteamAppFolders(system, {steamFolder}, GameSteamAppId))
        if (system.SameEntry(found.folder, gameDirectory).value_or(false))
            return true;
    return false;
}
} // namespace

std::optional<std::string> LaunchOptionsOf(std::string_view localConfigText, const std::string& appId)
{
    const auto document = ParseVdf(localConfigText);
    if (!document)
        return std::nullopt;
    const std::string* options = FindLaunchOptions(*document, appId);
    // Copied because options points into document, which is destroyed on return.
    return options ? std::optional<std::string>(*options) : std::nullopt;
}

std::vector<std::string> OptionsKeepingModOut(std::string_view launchOptions)
{
    const std::vector<Word> words = ShellWords(launchOptions);
    // Handed back only once %command% is reached: "PROTON_USE_WINED3D=1 %command%" yields one
    // option, while the same text without %command% yields none.
    std::vector<std::string> found;
    for (const Word& word : words)
    {
        // Looks inside the word, so a %command% joined to other text ends the environment part as
        // well.
        if (word.value.find(CommandWord) != std::string::npos)
            return found;
        if (word.value.rfind("PROTON_USE_WINED3D=", 0) == 0)
        {
            // 19 is the length of "PROTON_USE_WINED3D=", as 17 below is that of
            // "WINEDLLOVERRIDES=". An empty value passes just as 0 does.
            const std::string value = word.value.substr(19);
            if (!value.empty() && value != "0")
                found.push_back(word.written);
        }
        else if (word.value.rfind("WINEDLLOVERRIDES=", 0) == 0 && KeepsModDllOut(word.value.substr(17)))
            found.push_back(word.written);
    }
    return {}; // no %command%: the options are the game's arguments
}

void WarnAboutLaunchOptions(const platform::Platform& system, const fs::path& gameDirectory, InstallLogger* logger)
{
    for (const fs::path& steamFolder : system.SteamFolders())
    {
        // Tested before any account file is read, so accounts under a Steam folder without this
        // game directory cause no warnings.
        if (!IsGameFolderOf(system, steamFolder, gameDirectory))
            continue;
        for (const fs::path& file : LocalConfigFiles(system, steamFolder))
        {
            const auto text = system.ReadSmallFile(file, VdfMaxInputBytes);
            const auto options = text ? LaunchOptionsOf(*text, GameSteamAppId) : std::nullopt;
            if (options)
                for (const std::string& option : OptionsKeepingModOut(*options))
                    Warn(option, logger);
        }
    }
}

} // namespace engine
