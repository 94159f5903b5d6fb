#pragma once

// Looking for a peer's next message a little while before sleeping, as both
// ends of the host socket do after a request or while waiting for a reply.
//
// Between looks the processor is yielded, so that a peer woken onto this
// processor runs at once. When a yield kept this thread off the processor
// for longer than a look takes, the processor is wanted by others: there a
// thread asleep in poll is woken ahead of them when its message arrives,
// while a yielding one waits for its turn behind them, so the look ends and
// the caller sleeps instead.

#include <chrono>

#include <sched.h>

namespace pontis::ipc {

// Longer than a look and a yield take when nothing else wants the processor.
inline constexpr std::chrono::microseconds kept_off_processor { 20 };

// Calls `ready` until it answers true (true) or until `until` passes or the
// processor turns out to be contended (false).
template<typename Ready>
bool spin_until(std::chrono::steady_clock::time_point until, Ready&& ready)
{
    bool kept_off = false;
    for (;;) {
        if (ready())
            return true;
        auto before = std::chrono::steady_clock::now();
        if (kept_off || before >= until)
            return false;
        sched_yield();
        kept_off = std::chrono::steady_clock::now() - before > kept_off_processor;
    }
}

}
