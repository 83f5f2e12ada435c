#include "game/ConfigFiles.h"

#include <algorithm>
#include <optional>

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "platform/FileReplacement.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;


namespace
{
// The value between double quotes, with a backslash before every double quote
// and every backslash.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char byte : text)
    {
        if (byte == '"' || byte == '\\')
            quoted += '\\';
        quoted += byte;
    }
    return quoted + '"';
}

// Settings and option files are small; anything far larger is not one.
constexpr std::uintmax_t ConfigFileCap = 16 * 1024 * 1024;

// A line break or another control character in the game directory's name
// would end the quoted value early or start a line of its own.
bool HoldsControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](const char byte) { return static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f; });
}

// Sets the value after the first "forcedx9 = " to 0: the byte there becomes
// '0', or, where the line (or the file) ends right after the pattern, a '0' is
// put in before the line break. False when the pattern is absent.
bool SetForcedDx9Value(std::string& content)
{
    const auto match = content.find(ForcedDx9Pattern);
    if (match == std::string::npos)
        return false;
    const std::size_t value = match + ForcedDx9Pattern.size();
    if (value == content.size() || content[value] == '\n' || content[value] == '\r')
        content.insert(value, 1, '0');
    else
        content[value] = '0';
    return true;
}
} // namespace

void WriteCompanionSettings(const platform::Platform& system, const fs::path& directory, const fs::path& gameDirectory,
                            FileOpFlags flags, InstallLogger* logger)
{
    logger->LogInfo("Writing KLEM Companion settings file...");
    if (HasFlag(flags, FileOpFlags::Simulate))
    {
        logger->LogSimulation("Simulate: Write inital settings file for Companion");
        return;
    }
    const std::string gameDirectoryText = PathToUtf8(system.WindowsPath(gameDirectory));
    if (HoldsControlCharacter(gameDirectoryText))
        throw InstallError("Unable to write KLEM Companion settings: the game directory's name holds a line "
                           "break or another control character");
    ReplaceWithContent(system, directory / CompanionSettingsFileName,
                       std::string("[general]") + platform::TextLineBreak +
                           "installDirectory = " + Quoted(gameDirectoryText));
}

bool ModifyGameOptions(const platform::FileSystem& system, const fs::path& optionsFile, FileOpFlags flags,
                       InstallLogger* logger)
{
    const std::string shownPath = PathToUtf8(optionsFile);
    if (HasFlag(flags, FileOpFlags::Simulate))
    {
        logger->Simulation("Simulate: Modify Sims 4 configuration file \"", shownPath, "\"");
        return false;
    }
    BackupFileByCopy(system, optionsFile, flags, logger);

    // A link is kept: the file it leads to is the one edited.
    const std::optional<fs::path> resolved = system.ResolvedPath(optionsFile);
    const fs::path target = resolved.value_or(optionsFile);
    // A file the player marked read-only keeps the player's settings.
    std::optional<std::string> content =
        !resolved || !system.IsWritableFile(target) ? std::nullopt : system.ReadSmallFile(target, ConfigFileCap);
    if (!content)
    {
        logger->Error("Unable to modify configuration file \"", shownPath, "\": unable to open file.");
        return false;
    }
    if (!SetForcedDx9Value(*content))
    {
        logger->Warning("Unable to modify configuration file \"", shownPath, "\": line not found.");
        return false;
    }
    ReplaceWithContent(system, target, *content);
    logger->LogInfo("Configuration modified sucessfully.");
    return true;
}

} // namespace engine
