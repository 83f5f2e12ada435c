/*
 * Gives log messages a word for a boolean, as a string literal that nobody frees.
 */
#include "InstallLogger.h"

const char* YesNo(bool value)
{
    return value ? "Yes" : "No";
}
