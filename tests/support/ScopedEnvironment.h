#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Sets (or, for an empty optional, unsets) environment variables for the
// lifetime of the object, then puts the previous values back.
class ScopedEnvironment
{
public:
    using Values = std::map<std::string, std::optional<std::string>>;

    explicit ScopedEnvironment(const Values& values)
    {
        for (const auto& [name, value] : values)
        {
            const char* previous = std::getenv(name.c_str());
            m_saved[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
            Apply(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : m_saved)
            Apply(name, value);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    Values m_saved;
};
