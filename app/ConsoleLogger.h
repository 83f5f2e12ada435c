#pragma once

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "LogText.h"
#include "base/InstallLogger.h"

// The InstallLogger of a run without a window. Each message is a line on the
// output stream, after its level's prefix ("info: ", "warning: ", "error: ",
// "simulate: "), with any line break inside it made a space so that one
// message stays one line. With a log file open, the log also goes there, in
// the form the log panel saves (LogText.h); the file is flushed after every
// message, so that it holds everything logged before anything that stops the
// run.
class ConsoleLogger : public engine::InstallLogger
{
public:
    explicit ConsoleLogger(std::ostream& out);

    // Creates file, or empties it, for the log; false when it cannot be written.
    bool OpenLogFile(const std::filesystem::path& file);

    void LogInfo(const std::string& message) override;
    void LogWarning(const std::string& message) override;
    void LogError(const std::string& message) override;
    void LogSimulation(const std::string& message) override;

    // Whether an error was logged: a procedure may go on past one.
    bool LoggedError() const { return m_loggedError; }

private:
    void Write(LogLevel level, const char* prefix, const std::string& message);

    std::ostream& m_out;
    std::ofstream m_file;
    PlainLogText m_plainText;
    bool m_loggedError = false;
};
