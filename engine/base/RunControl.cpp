#include "base/RunControl.h"

#include <algorithm>

namespace engine
{

double RunControl::DoneFraction() const
{
    const std::uint64_t total = m_total;
    if (total == 0)
        return 0;
    return std::min(1.0, static_cast<double>(m_done.load()) / static_cast<double>(total));
}

void StopPointOf(const RunControl& control)
{
    if (control.StopRequested())
        throw RunStopped();
}

} // namespace engine
