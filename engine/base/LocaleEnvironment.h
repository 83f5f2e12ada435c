#pragma once

#include <functional>
#include <string>

namespace engine
{

// The locale a POSIX environment names for messages, as gettext reads it: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty ("de_DE.UTF-8");
// empty when none is. variable answers like getenv (null when unset).
inline std::string MessagesLocaleFromEnvironment(const std::function<const char*(const char*)>& variable)
{
    for (const char* const name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* const value = variable(name); value != nullptr && *value != '\0')
            return value;
    return {};
}

} // namespace engine
