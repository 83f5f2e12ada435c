#include "ConfigFiles.h"

#include <fstream>
#include <optional>

#include "InstallLogger.h"
#include "PathText.h"

namespace fs = std::filesystem;

const fs::path CompanionSettingsFileName = "Companion.ini";
const std::string ForcedDx9Pattern = "forcedx9 = ";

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

// The file offset of the byte right after the first "forcedx9 = " of the file.
// Lines are read whole, so a line of any length is searched to its end.
std::optional<std::streamoff> FindForcedDx9Value(std::istream& options)
{
    std::streamoff lineStart = 0;
    std::string line;
    while (std::getline(options, line))
    {
        const auto match = line.find(ForcedDx9Pattern);
        if (match != std::string::npos)
            return lineStart + static_cast<std::streamoff>(match + ForcedDx9Pattern.size());
        lineStart += static_cast<std::streamoff>(line.size()) + 1; // the line break
    }
    return std::nullopt;
}
} // namespace

void WriteCompanionSettings(const fs::path& directory, const fs::path& gameDirectory, FileOpFlags flags,
                            InstallLogger* logger)
{
    logger->LogInfo("Writing KLEM Companion settings file...");
    if (HasFlag(flags, FileOpFlags::Simulate))
    {
        logger->LogSimulation("Simulate: Write inital settings file for Companion");
        return;
    }
    std::ofstream settings;
    settings.exceptions(std::ios::failbit | std::ios::badbit);
    settings.open(directory / CompanionSettingsFileName, std::ios::out | std::ios::trunc);
    settings << "[general]\ninstallDirectory = " << Quoted(PathToUtf8(gameDirectory));
    settings.close();
}

bool ModifyGameOptions(const fs::path& optionsFile, FileOpFlags flags, InstallLogger* logger)
{
    const std::string shownPath = PathToUtf8(optionsFile);
    if (HasFlag(flags, FileOpFlags::Simulate))
    {
        logger->Simulation("Simulate: Modify Sims 4 configuration file \"", shownPath, "\"");
        return false;
    }
    BackupFileByCopy(optionsFile, flags, logger);

    std::fstream options;
    options.exceptions(std::ios::badbit);
    options.open(optionsFile, std::ios::in | std::ios::out | std::ios::binary);
    if (!options.is_open())
    {
        logger->Error("Unable to modify configuration file \"", shownPath, "\": unable to open file.");
        return false;
    }

    const auto valueOffset = FindForcedDx9Value(options);
    if (!valueOffset)
    {
        logger->Warning("Unable to modify configuration file \"", shownPath, "\": line not found.");
        return false;
    }
    options.clear(); // the match may have been on a last line that ended the file
    options.seekp(*valueOffset);
    options.put('0');
    options.flush();
    if (!options)
        throw std::ios_base::failure("Unable to write configuration file \"" + shownPath + "\"");
    logger->LogInfo("Configuration modified sucessfully.");
    return true;
}
