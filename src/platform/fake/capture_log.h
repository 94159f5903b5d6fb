/*
 * Collects log lines in memory behind one mutex, so threads may log while a test looks; lines stay
 * in the order they were written until clear().
 */
#pragma once

#include "foundation/log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace pontis::fake {

// Keeps every log line so tests can assert on exact texts.
class CaptureLog final : public LogSink {
public:
    void write(std::string_view line) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(line);
    }
    // Answers a copy, since a reference would be read after the lock is gone.
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // Compares whole lines; a part of a line does not match.
    bool contains(std::string_view line) const
    {
        std::lock_guard lock(m_mutex);
        return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
    }
    std::size_t count(std::string_view line) const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<std::size_t>(std::count(m_lines.begin(), m_lines.end(), line));
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}
