/*
 * Collects log calls in call order as pairs of level and text, so that a test can compare a whole
 * log with an expected list. The four overrides append to one public vector, which Texts and
 * Failure read and nothing here clears. The free functions build expected lines, and the stream
 * operator makes them readable in a failed comparison.
 */
#pragma once

#include <string>
#include <vector>

#include "base/InstallLogger.h"

// A logger that keeps every line with its level, for comparing whole logs.
class RecordingLogger : public engine::InstallLogger
{
public:
    // The order matters: operator<< uses the value as an index into its names.
    enum class Level { Info, Warning, Error, Simulation };

    struct Line
    {
        Level level;
        std::string text;
        bool operator==(const Line& other) const { return level == other.level && text == other.text; }
    };

    void LogInfo(const std::string& message) override { lines.push_back({Level::Info, message}); }
    void LogWarning(const std::string& message) override { lines.push_back({Level::Warning, message}); }
    void LogError(const std::string& message) override { lines.push_back({Level::Error, message}); }
    void LogSimulation(const std::string& message) override { lines.push_back({Level::Simulation, message}); }

    // Drops the levels; the copy does not follow later logging.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& line : lines)
            texts.push_back(line.text);
        return texts;
    }

    // The failure line of a procedure's report ("Installer failed!: ..."),
    // which the lines of putting back follow; empty when there is none.
    Line Failure() const
    {
        // rfind from position 0 matches only at the start, so this tests a prefix; the first match
        // wins.
        for (const auto& line : lines)
            if (line.level == Level::Error &&
                (line.text.rfind("Installer failed!: ", 0) == 0 || line.text.rfind("Uninstaller failed!: ", 0) == 0))
                return line;
        // Still level Error, so only the empty text tells that nothing failed.
        return {Level::Error, std::string()};
    }

    std::vector<Line> lines;
};

inline RecordingLogger::Line Info(std::string text) { return {RecordingLogger::Level::Info, std::move(text)}; }
inline RecordingLogger::Line Warning(std::string text) { return {RecordingLogger::Level::Warning, std::move(text)}; }
inline RecordingLogger::Line Error(std::string text) { return {RecordingLogger::Level::Error, std::move(text)}; }
inline RecordingLogger::Line Simulation(std::string text) { return {RecordingLogger::Level::Simulation, std::move(text)}; }

inline std::ostream& operator<<(std::ostream& out, const RecordingLogger::Line& line)
{
    // In the order of Level: Simulation is 3, the last name.
    static const char* const names[] = {"Info", "Warning", "Error", "Simulation"};
    return out << names[static_cast<int>(line.level)] << ": " << line.text;
}
