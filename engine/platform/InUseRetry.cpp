#include "platform/InUseRetry.h"

#include <algorithm>
#include <thread>

namespace engine::platform
{
const InUseRetry& SystemInUseRetry()
{
    static const InUseRetry retry = [] {
        InUseRetry bounds; // the bound and the pauses as InUseRetry gives them
        bounds.pause = [](InUseRetry::Duration pause) { std::this_thread::sleep_for(pause); };
        return bounds;
    }();
    return retry;
}

bool RetryWhileInUse(const InUseRetry& retry, const std::function<bool()>& attempt)
{
    InUseRetry::Duration waited{0};
    InUseRetry::Duration next = retry.firstPause;
    for (;;)
    {
        if (attempt())
            return true;
        const InUseRetry::Duration left = retry.bound - waited;
        if (left <= InUseRetry::Duration(0) || next <= InUseRetry::Duration(0))
            return false;
        const InUseRetry::Duration pause = std::min({next, retry.longestPause, left});
        retry.pause(pause);
        waited += pause;
        next = std::min(next * 2, retry.longestPause);
    }
}
} // namespace engine::platform
