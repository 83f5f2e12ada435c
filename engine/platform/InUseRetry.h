#pragma once

#include <chrono>
#include <functional>

// How long a file that another program holds is waited for. On Windows an
// antivirus scanning a file just written, or an overlay that opens the game's
// DLL, makes a rename or a removal fail for a moment with a sharing violation;
// the operation is tried again after growing pauses until a bound is spent,
// and only then reported. A game that keeps the DLL loaded holds it for good:
// the bound keeps that wait short.
namespace engine::platform
{
struct InUseRetry
{
    using Duration = std::chrono::milliseconds;

    Duration firstPause{50};
    Duration longestPause{800};
    Duration bound{4000}; // the pauses taken add up to no more than this
    // Waits for the given time (Sleep on Windows); tests give their own.
    std::function<void(Duration)> pause;
};

// The default above with the system's sleep: the retry of a run unless the
// run was given its own (RunFolders), as a test of the bound is, so that it
// needs not wait for the real one.
const InUseRetry& SystemInUseRetry();

// Calls attempt until it answers true (done), pausing between calls as retry
// says: twice as long each time from firstPause, never longer than
// longestPause, the last pause shortened so that all of them add up to bound.
// attempt answers false when the file was in use and raises for any other
// failure, which ends the retry at once. False when the bound was spent and
// the file still in use.
bool RetryWhileInUse(const InUseRetry& retry, const std::function<bool()>& attempt);

} // namespace engine::platform
