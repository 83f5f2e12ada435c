// The wait for a file that another program holds: its pauses and its bound,
// with the pauses recorded rather than slept.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "platform/InUseRetry.h"
#include "platform/RunFolders.h"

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

// The file operations take the retry of the run they work for: a run given
// a brief one keeps it and hands it to each thread that works for it; a run
// given none, and the file system of no run, wait as the system does.
TEST(InUseRetry, ARunKeepsItsOwnAndHandsItToTheThreadsThatWorkForIt)
{
    const platform::InUseRetry& system = platform::SystemInUseRetry();
    EXPECT_TRUE(system.pause) << "the system's retry has no pause to take";
    int briefPauses = 0;
    platform::InUseRetry brief;
    brief.bound = Duration(300);
    brief.pause = [&](Duration) { ++briefPauses; };
    const platform::RunFolders run(std::vector<std::filesystem::path>{}, brief);
    const platform::RunFolders forThread = run.ForThread(8);

    for (const platform::RunFolders* folders : {&run, &forThread})
    {
        EXPECT_EQ(folders->Retry().bound, Duration(300));
        ASSERT_TRUE(folders->Retry().pause);
        folders->Retry().pause(Duration(1));
    }
    EXPECT_EQ(briefPauses, 2) << "a pause was not the run's own";

    const platform::RunFolders plain(std::vector<std::filesystem::path>{});
    for (const platform::RunFolders* folders : {&plain, &platform::RunFolders::None()})
    {
        EXPECT_EQ(folders->Retry().bound, system.bound);
        EXPECT_EQ(folders->Retry().firstPause, system.firstPause);
        EXPECT_TRUE(folders->Retry().pause);
    }
}
} // namespace
