#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine
{

// Receives every line the engine has to tell the user. A message is the whole
// text of one log line: no level prefix, no time stamp, no line terminator.
// Presentation is entirely the implementation's business.
class InstallLogger
{
public:
    virtual ~InstallLogger() = default;

    virtual void LogInfo(const std::string& message) = 0;
    virtual void LogWarning(const std::string& message) = 0;
    virtual void LogError(const std::string& message) = 0;
    virtual void LogSimulation(const std::string& message) = 0;

    // Composition helpers: the pieces (texts, strings, single characters) are
    // joined with nothing in between and logged as one message.
    template <typename... Pieces> void Info(const Pieces&... pieces) { LogInfo(Compose(pieces...)); }
    template <typename... Pieces> void Warning(const Pieces&... pieces) { LogWarning(Compose(pieces...)); }
    template <typename... Pieces> void Error(const Pieces&... pieces) { LogError(Compose(pieces...)); }
    template <typename... Pieces> void Simulation(const Pieces&... pieces) { LogSimulation(Compose(pieces...)); }

private:
    // Texts are appended as they are: a copy of thousands of files logs a
    // line for each, and a stream for each line would cost more than its text.
    template <typename... Pieces> static std::string Compose(const Pieces&... pieces)
    {
        std::string message;
        (Append(message, pieces), ...);
        return message;
    }

    template <typename Piece> static void Append(std::string& message, const Piece& piece)
    {
        if constexpr (std::is_convertible_v<const Piece&, std::string_view>)
            message += std::string_view(piece);
        else if constexpr (std::is_same_v<Piece, char>)
            message += piece;
        else
        {
            std::ostringstream text;
            text << piece;
            message += text.str();
        }
    }
};

// A fatal condition that the engine detected itself; what() is the fixed message.
class InstallError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// How a boolean reads inside a message.
const char* YesNo(bool value);

} // namespace engine
