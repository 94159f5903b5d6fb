#include "ipc/refusal_log.h"

#include "foundation/log.h"

#include <string>

namespace pontis::ipc {

namespace {
constexpr auto window = std::chrono::seconds(1);
}

void RefusalLog::refuse(std::string_view line, Clock::time_point now)
{
    flush(now);
    if (now - m_window_start >= window) {
        m_window_start = now;
        m_logged_in_window = 0;
    }
    if (m_logged_in_window < m_allowance) {
        ++m_logged_in_window;
        log_line(line);
        return;
    }
    ++m_left_out;
}

std::optional<RefusalLog::Clock::time_point> RefusalLog::flush(Clock::time_point now)
{
    if (m_left_out == 0)
        return std::nullopt;
    if (now - m_window_start < window)
        return m_window_start + window;
    log_format("%@ more connections refused", std::to_string(m_left_out));
    m_left_out = 0;
    // The summary opens a window of its own, so a steady flood gives a few
    // lines and one summary a second.
    m_window_start = now;
    m_logged_in_window = 1;
    return std::nullopt;
}

}
