#pragma once

#include <atomic>
#include <cstdint>

#include "base/InstallLogger.h"

namespace engine
{

// What a front-end asks of a procedure under way, from another thread: to
// stop at the procedure's next safe point, and how far it has come. The
// procedure sets the amount of its work once it knows it (the payload's
// files counted) and adds to what is done as it goes.
class RunControl
{
public:
    void RequestStop() { m_stopRequested = true; }
    bool StopRequested() const { return m_stopRequested; }

    void SetWork(std::uint64_t total)
    {
        m_done = 0;
        m_total = total;
    }
    void AddDone(std::uint64_t units) { m_done += units; }
    std::uint64_t Done() const { return m_done; }
    // What is done, from 0 to 1; 0 before the work is known.
    double DoneFraction() const;

private:
    std::atomic<bool> m_stopRequested{false};
    std::atomic<std::uint64_t> m_total{0};
    std::atomic<std::uint64_t> m_done{0};
};

// Raised at a safe point once a stop was asked for: an installation puts back
// what it changed, as after a failure.
class RunStopped : public InstallError
{
public:
    RunStopped() : InstallError("Stopped, as asked") {}
};

// A safe point: raises RunStopped when control was asked to stop.
void StopPointOf(const RunControl& control);

} // namespace engine
