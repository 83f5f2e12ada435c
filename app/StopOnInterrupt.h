#pragma once

#include "base/RunControl.h"

// While it lives, an interrupt asks control's run to stop at its next safe
// point, where an installation puts back what it changed: Ctrl+C or SIGTERM
// off Windows; Ctrl+C, Ctrl+Break or the console window closed on Windows,
// where the handler then waits, within the few seconds the system allows,
// for Finished. A second interrupt off Windows ends the process as usual.
class StopOnInterrupt
{
public:
    explicit StopOnInterrupt(engine::RunControl& control);
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    // The run has ended: a handler waiting for it returns.
    void Finished();
};
