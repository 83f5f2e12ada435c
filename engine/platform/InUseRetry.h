#pragma once

#include <chrono>
#include <functional>

namespace engine
{

// How long a file that another program holds is waited for. On Windows an
// antivirus scanning a file just written, or an overlay that opens the game's
// DLL, makes a rename or a removal fail for a moment with a sharing violation;
// the operation is tried again after growing pauses until a bound is spent,
// and only then reported. A game that keeps the DLL loaded holds it for good:
// the bound keeps that wait short.
namespace platform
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

// The retry of this thread's file operations: the default above with the
// system's sleep, unless a ScopedInUseRetry replaced it.
const InUseRetry& CurrentInUseRetry();

// Replaces the retry of this thread's file operations while the object lives,
// so that a test of the bound needs not wait for the real one.
class ScopedInUseRetry
{
public:
    explicit ScopedInUseRetry(InUseRetry retry);
    ~ScopedInUseRetry();
    ScopedInUseRetry(const ScopedInUseRetry&) = delete;
    ScopedInUseRetry& operator=(const ScopedInUseRetry&) = delete;

private:
    const InUseRetry* m_replaced;
    InUseRetry m_retry;
};

// Calls attempt until it answers true (done), pausing between calls as retry
// says: twice as long each time from firstPause, never longer than
// longestPause, the last pause shortened so that all of them add up to bound.
// attempt answers false when the file was in use and raises for any other
// failure, which ends the retry at once. False when the bound was spent and
// the file still in use.
bool RetryWhileInUse(const InUseRetry& retry, const std::function<bool()>& attempt);

} // namespace platform

} // namespace engine
