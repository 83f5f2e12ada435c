/*
 * Stores the compile date, which stays unchanged until this source is recompiled.
 */
#include "BuildInfo.h"

const char* const EngineBuildDate = __DATE__;
