// The readers of the launchers' settings, on any text: read as Heroic's JSON
// and as Lutris' YAML, they never crash and let no error of their libraries
// out, and every prefix they name is a path without NUL; Heroic's are
// absolute, and Lutris' is one line of text, from settings no longer than a
// settings file may be.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "base/PathText.h"
#include "launchers/LauncherPrefixes.h"

using namespace engine;

namespace
{
bool HoldsNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

void CheckHeroic(std::string_view text)
{
    for (const auto& prefix : HeroicGamePrefixes(text))
    {
        const std::string written = PathToUtf8(prefix);
        Require(prefix.is_absolute(), "a relative Heroic prefix");
        Require(!HoldsNul(written), "a Heroic prefix holding NUL");
    }
}

void CheckLutris(std::string_view text)
{
    const auto prefix = LutrisGamePrefix(text);
    if (!prefix)
        return;
    const std::string written = PathToUtf8(*prefix);
    Require(!written.empty(), "an empty Lutris prefix");
    Require(!HoldsNul(written), "a Lutris prefix holding NUL");
    Require(written.find_first_of("\r\n") == std::string::npos, "a Lutris prefix across lines");
    Require(text.size() <= LauncherSettingsMaxBytes, "a Lutris prefix from settings beyond the cap");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckHeroic(text);
    CheckLutris(text);
    return 0;
}
