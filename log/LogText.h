#pragma once

#include <string>

// The four levels of the engine's log, one for each InstallLogger operation.
enum class LogLevel
{
    Info,
    Warning,
    Error,
    Simulation,
};

// The log as plain text, exactly as the log panel copies and saves it: UTF-8,
// one line per message, lines joined by "\n" with none after the last.
//
// A line is its message as the panel's HTML window renders it: the message
// read as UTF-8 (where it is not, each byte that starts no valid character
// becomes the character U+100000 plus the byte, as the toolkit reads it); the
// spaces, tabs and line breaks it starts with dropped and every other run of
// them one space; a no-break space an ordinary space. A message left with no
// text is a line of its own only where the window still shows one: as the
// first message of the log, or at a level the window colours (every level but
// Info).
//
// Toolkit-free, so that a log written without the panel reads the same.
class PlainLogText
{
public:
    // The bytes that message, logged at level, adds at the end of the text so far.
    std::string Continue(LogLevel level, const std::string& message);
    // Whether a message was continued with yet.
    bool Started() const { return !m_first; }

private:
    bool m_first = true;
};

// One message as its line reads (see PlainLogText).
std::string PlainLogLine(const std::string& message);
