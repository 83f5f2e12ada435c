/*
 * Builds the error for a file that another program holds, wording the reason once and reusing it
 * in the full message.
 */
#include "platform/Platform.h"

#include "base/PathText.h"

namespace engine
{

namespace fs = std::filesystem;

namespace platform
{
namespace
{
std::string InUseReason(const std::optional<std::string>& holder)
{
    const std::string reason = "the file is in use by another program";
    return holder ? reason + " (" + *holder + ")" : reason;
}
} // namespace

// m_message reads m_reason, which reads m_holder, so the class must declare them in that order,
// whatever this list says.
FileInUseError::FileInUseError(const char* operation, const fs::path& path1, const fs::path& path2,
                               const fs::path& file, std::error_code code, std::optional<std::string> holder)
    : fs::filesystem_error(operation, path1, path2, code),
      m_holder(std::move(holder)),
      m_reason(InUseReason(m_holder)),
      m_message(std::string("Unable to ") + operation + " " + Quote(file) + ": " + m_reason)
{
}
} // namespace platform

} // namespace engine
