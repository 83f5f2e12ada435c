#include "base/PathText.h"

#include <system_error>

namespace engine
{

std::string PathToUtf8(const std::filesystem::path& path)
{
    return path.u8string();
}

std::filesystem::path PathFromUtf8(const std::string& text)
{
    return std::filesystem::u8path(text);
}

std::string Quote(const std::filesystem::path& path)
{
    return '"' + PathToUtf8(path) + '"';
}

bool IsSameFolder(const std::filesystem::path& one, const std::filesystem::path& other)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(one, other, error);
    if (!error)
        return same;
    const auto normal = [](const std::filesystem::path& path) {
        std::filesystem::path result = path.lexically_normal();
        return result.filename().empty() ? result.parent_path() : result;
    };
    return normal(one) == normal(other);
}

} // namespace engine
