#pragma once

// Log lines about refused connections at a bounded rate: anyone who can
// reach the socket can cause refusals, and must not be able to flood the
// log with them. Lines beyond the allowance of a second are counted and
// summed up in one line once that second is over.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pontis::ipc {

class RefusalLog {
public:
    using Clock = std::chrono::steady_clock;

    explicit RefusalLog(std::size_t lines_per_second = 4)
        : m_allowance(lines_per_second)
    { }

    // Logs the line unless this second's allowance is spent; counts it then.
    void refuse(std::string_view line, Clock::time_point now);
    // Logs the count of lines left out once their second is over; answers
    // when to call again while some are still waiting to be counted.
    std::optional<Clock::time_point> flush(Clock::time_point now);

    std::size_t left_out() const { return m_left_out; }

private:
    std::size_t m_allowance;
    Clock::time_point m_window_start {};
    std::size_t m_logged_in_window { 0 };
    std::size_t m_left_out { 0 };
};

}
