// The program's entry point. The toolkit's main() built here turns its debug
// support off: assertions silent, debug-level messages dropped.
#ifndef NDEBUG
#define NDEBUG
#endif

#include "KLEMInstaller.h"

wxIMPLEMENT_APP(KLEMInstaller);
