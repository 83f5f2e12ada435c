// The wait for a file that another program holds: its pauses and its bound,
// with the pauses recorded rather than slept.
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

#include "platform/InUseRetry.h"

using namespace engine;

namespace
{
using Duration = platform::InUseRetry::Duration;
using Pauses = std::vector<int>;

struct RetryCase
{
    const char* name;
    int busyAttempts; // the attempts that find the file in use before it is free; -1: never free
    Duration bound;
    bool done;
    Pauses pauses; // milliseconds, in order
};

const RetryCase Cases[] = {
    {"FreeAtOnce", 0, Duration(4000), true, {}},
    {"FreeAfterThreeTries", 3, Duration(4000), true, {50, 100, 200}},
    {"FreeJustBeforeTheBound", 9, Duration(4000), true, {50, 100, 200, 400, 800, 800, 800, 800, 50}},
    {"NeverFree", -1, Duration(4000), false, {50, 100, 200, 400, 800, 800, 800, 800, 50}},
    {"ABoundInsideTheSecondPause", -1, Duration(120), false, {50, 70}},
    {"NoBound", -1, Duration(0), false, {}},
};

void PrintTo(const RetryCase& retry, std::ostream* out)
{
    *out << retry.name;
}

class InUseRetryPauses : public testing::TestWithParam<RetryCase>
{
};

TEST_P(InUseRetryPauses, GrowFromFiftyMillisecondsAndStopAtTheBound)
{
    const RetryCase& retry = GetParam();
    Pauses taken;
    platform::InUseRetry policy;
    policy.bound = retry.bound;
    policy.pause = [&](Duration pause) { taken.push_back(static_cast<int>(pause.count())); };
    int attempts = 0;

    const auto attempt = [&] { return retry.busyAttempts >= 0 && attempts++ >= retry.busyAttempts; };

    const bool done = platform::RetryWhileInUse(policy, attempt);

    EXPECT_EQ(done, retry.done);
    EXPECT_EQ(taken, retry.pauses);
    EXPECT_LE(std::accumulate(taken.begin(), taken.end(), 0), retry.bound.count());
}

INSTANTIATE_TEST_SUITE_P(Holds, InUseRetryPauses, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InUseRetry, AnyOtherFailureEndsItWithoutAPause)
{
    int pauses = 0;
    int attempts = 0;
    platform::InUseRetry policy;
    policy.pause = [&](Duration) { ++pauses; };

    EXPECT_THROW(platform::RetryWhileInUse(policy,
                                           [&]() -> bool {
                                               if (++attempts == 2)
                                                   throw std::runtime_error("access denied");
                                               return false;
                                           }),
                 std::runtime_error);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(pauses, 1);
}

// The file operations read the retry of their thread: a test's replacement
// holds while it lives, and the one before is back after it.
TEST(InUseRetry, AReplacementHoldsForItsLifeOnItsThread)
{
    const Duration systemBound = platform::CurrentInUseRetry().bound;
    {
        platform::InUseRetry brief;
        brief.bound = Duration(300);
        const platform::ScopedInUseRetry outer(brief);
        {
            brief.bound = Duration(10);
            const platform::ScopedInUseRetry inner(brief);
            EXPECT_EQ(platform::CurrentInUseRetry().bound, Duration(10));
        }
        EXPECT_EQ(platform::CurrentInUseRetry().bound, Duration(300));
    }
    EXPECT_EQ(platform::CurrentInUseRetry().bound, systemBound);
    EXPECT_TRUE(platform::CurrentInUseRetry().pause) << "the system's retry has no pause to take";
}
} // namespace
