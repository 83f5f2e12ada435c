#pragma once

#include <exception>
#include <filesystem>

#include "base/InstallLogger.h"
#include "platform/Platform.h"

namespace engine
{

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
void LogElevatedUsers(const platform::Platform& system, InstallLogger* logger);

// Names, one line each, the other valid documents directories below the
// user's documents, when documentsDirectory is one of them.
void LogOtherDocumentsDirectories(const platform::Platform& system, const std::filesystem::path& documentsDirectory,
                                  InstallLogger* logger);

// Checks both directories, recording each answer as soon as it is known, and
// warns about each that does not look right. A valid documents directory
// that detection finds among others has the others named.
void CheckDirectories(const platform::Platform& system, const std::filesystem::path& gameDirectory,
                      const std::filesystem::path& documentsDirectory, DirectoryValidity& validity,
                      InstallLogger* logger);

void LogProcedureFailure(const char* prefix, const std::exception& failure, const DirectoryValidity& validity,
                         InstallLogger* logger);

// Passes every line on to the logger it wraps and notes whether one was an
// error, so that a procedure that ran to its end can say it did not end well.
class ErrorNotingLogger : public InstallLogger
{
public:
    explicit ErrorNotingLogger(InstallLogger& wrapped) : m_wrapped(wrapped) {}

    void LogInfo(const std::string& message) override { m_wrapped.LogInfo(message); }
    void LogWarning(const std::string& message) override { m_wrapped.LogWarning(message); }
    void LogError(const std::string& message) override
    {
        m_loggedError = true;
        m_wrapped.LogError(message);
    }
    void LogSimulation(const std::string& message) override { m_wrapped.LogSimulation(message); }

    bool LoggedError() const { return m_loggedError; }

private:
    InstallLogger& m_wrapped;
    bool m_loggedError = false;
};

} // namespace engine
