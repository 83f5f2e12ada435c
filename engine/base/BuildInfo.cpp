/*
 * Fixes the build date when this source file is compiled.
 */
#include "base/BuildInfo.h"

namespace engine
{

const char* const EngineBuildDate = __DATE__;

} // namespace engine
