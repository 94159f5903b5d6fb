/*
 * Counts the crashes of a run and turns the count into a reload decision and delay.
 */
#include "platform/crash_reloads.h"

namespace pontis::platform {

CrashReloads::Step CrashReloads::crashed(Clock::time_point now)
{
    if (m_in_a_row > 0 && now - m_last > RunGap)
        m_in_a_row = 0;
    ++m_in_a_row;
    m_last = now;
    Step step;
    step.in_a_row = m_in_a_row;
    step.reload = m_in_a_row <= MaxInARow;
    // A first crash must skip this: its shift count, 1 - 2, would wrap.
    if (step.reload && m_in_a_row > 1)
        step.after = std::chrono::milliseconds(1000L << (m_in_a_row - 2));
    return step;
}

}
