#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the run when an invariant of the code under test does not hold: the
// abort makes libFuzzer keep the input as a crash reproducer, and fails a
// corpus replay.
inline void Require(bool holds, const char* invariant)
{
    if (holds)
        return;
    std::fprintf(stderr, "Invariant broken: %s\n", invariant);
    std::abort();
}
