/*
 * Owns the process's one platform object, made on first use, and counts its replacements.
 */
#include "platform/Platform.h"

#include "Utf16Text.h"

namespace platform
{
namespace
{
std::unique_ptr<Platform>& Installed()
{
    static std::unique_ptr<Platform> installed = CreateNativePlatform();
    return installed;
}

std::uint64_t generation = 0;
} // namespace

const Platform& CurrentPlatform()
{
    return *Installed();
}

std::unique_ptr<Platform> ReplacePlatform(std::unique_ptr<Platform> replacement)
{
    // The swap leaves the former platform in replacement, which passes its ownership to the
    // caller; references from CurrentPlatform() last only as long as that object.
    std::swap(Installed(), replacement);
    ++generation;
    return replacement;
}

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

std::uint64_t PlatformGeneration()
{
    return generation;
}

} // namespace platform
