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

} // namespace engine
