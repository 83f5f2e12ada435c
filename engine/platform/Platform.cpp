#include "platform/Platform.h"

#include "base/Utf16Text.h"

namespace engine::platform
{
std::u16string WineAppDefaultsKey(const std::string& program)
{
    return u"Software\\Wine\\AppDefaults\\" + Utf8ToUtf16(program);
}

std::u16string WineDllOverridesKey(const std::string& program)
{
    return program.empty() ? u"Software\\Wine\\DllOverrides" : WineAppDefaultsKey(program) + u"\\DllOverrides";
}

std::unique_ptr<Platform> Platform::ForWinePrefix(const std::filesystem::path&) const
{
    // The default for platforms that read no prefix; others override it.
    return nullptr;
}

} // namespace engine::platform
