/*
 * Gives log messages one common wording for boolean values.
 */
#include "base/InstallLogger.h"

namespace engine
{

const char* YesNo(bool value)
{
    return value ? "Yes" : "No";
}

} // namespace engine
