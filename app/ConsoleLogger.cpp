#include "ConsoleLogger.h"

#include <algorithm>

ConsoleLogger::ConsoleLogger(std::ostream& out) : m_out(out)
{
}

bool ConsoleLogger::OpenLogFile(const std::filesystem::path& file)
{
    // Binary: the panel's saved log separates its lines with "\n" alone.
    m_file.open(file, std::ios::binary | std::ios::trunc);
    return m_file.is_open();
}

void ConsoleLogger::LogInfo(const std::string& message)
{
    Write(LogLevel::Info, "info: ", message);
}

void ConsoleLogger::LogWarning(const std::string& message)
{
    Write(LogLevel::Warning, "warning: ", message);
}

void ConsoleLogger::LogError(const std::string& message)
{
    m_loggedError = true;
    Write(LogLevel::Error, "error: ", message);
}

void ConsoleLogger::LogSimulation(const std::string& message)
{
    Write(LogLevel::Simulation, "simulate: ", message);
}

void ConsoleLogger::Write(LogLevel level, const char* prefix, const std::string& message)
{
    std::string line = message;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    // Flushed line by line: a terminal over SSH, or a program reading the
    // output, sees each step as it happens.
    m_out << prefix << line << std::endl;
    if (m_file.is_open())
        m_file << m_plainText.Continue(level, message) << std::flush;
}
