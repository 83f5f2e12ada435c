#pragma once

#include <exception>
#include <filesystem>

class InstallLogger;

// What the two procedures share: their opening check of the directories and
// their report of a failure.
struct DirectoryValidity
{
    bool game = false; // a check not yet made counts as failed
    bool documents = false;
};

void LogEngineBuildDate(InstallLogger* logger);

// Names both accounts when the process runs as another account than the one
// whose desktop it is on; nothing otherwise.
void LogElevatedUsers(InstallLogger* logger);

// Checks both directories, recording each answer as soon as it is known, and
// warns about each that does not look right.
void CheckDirectories(const std::filesystem::path& gameDirectory, const std::filesystem::path& documentsDirectory,
                      DirectoryValidity& validity, InstallLogger* logger);

void LogProcedureFailure(const char* prefix, const std::exception& failure, const DirectoryValidity& validity,
                         InstallLogger* logger);
