/*
 * Passes log lines to one process-wide sink. A line is first checked against an atomic threshold,
 * so dropped lines take no lock; the sink pointer itself is guarded by a mutex.
 */
#include "foundation/log.h"

#include <atomic>
#include <mutex>

namespace pontis {

namespace {
std::mutex sink_mutex;
std::shared_ptr<LogSink> installed_sink;
std::atomic<LogLevel> threshold { LogLevel::Info };

// Returns a copy of the pointer, so the sink is called without the mutex held and stays alive for
// that call even if another thread installs a new one meanwhile.
std::shared_ptr<LogSink> current_sink()
{
    std::lock_guard lock(sink_mutex);
    return installed_sink;
}
}

void install_log_sink(std::shared_ptr<LogSink> sink)
{
    std::lock_guard lock(sink_mutex);
    installed_sink = std::move(sink);
}

void set_log_level(LogLevel level)
{
    threshold.store(level);
}

LogLevel log_level()
{
    return threshold.load();
}

std::optional<LogLevel> parse_log_level(std::string_view text)
{
    // Only ASCII letters are lowered, and the whole text must match: "DEBUG" is accepted, " debug"
    // is not.
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (auto level : { LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug }) {
        if (lower == log_level_name(level))
            return level;
    }
    return std::nullopt;
}

std::string_view log_level_name(LogLevel level)
{
    switch (level) {
    case LogLevel::Error:
        return "error";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Info:
        return "info";
    case LogLevel::Debug:
        return "debug";
    }
    return "info";
}

void log_line(std::string_view line)
{
    log_line(LogLevel::Info, line);
}

void log_line(LogLevel level, std::string_view line)
{
    // Levels are declared from Error to Debug, so a greater one is more detailed: at Info, Debug
    // is dropped and Warning passes.
    if (level > threshold.load())
        return;
    if (auto sink = current_sink())
        sink->write_at(level, line);
}

std::string format(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '@') {
            // With too few arguments the remaining "%@" vanish; surplus arguments are ignored.
            // Inserted text is not scanned again, so a "%@" inside an argument stays.
            if (next != args.end())
                out.append(*next++);
            ++i;
            continue;
        }
        out.push_back(pattern[i]);
    }
    return out;
}

}
