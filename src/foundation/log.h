#pragma once

// One line to the log, through the installed sink. The texts are the
// system's own fixed lines, filled with `format`. Each line has a level; lines
// below the process's level (info unless set) are dropped before the sink.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pontis {

enum class LogLevel { Error, Warning, Info, Debug };

// Where the log goes: the system log and the app's log file in the real app,
// a capture in tests.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
    // Sinks that tell levels apart override this; the others see every line alike.
    virtual void write_at(LogLevel, std::string_view line) { write(line); }
};

// Every line to each of several sinks.
class FanOutLogSink final : public LogSink {
public:
    explicit FanOutLogSink(std::vector<std::shared_ptr<LogSink>> sinks)
        : m_sinks(std::move(sinks))
    { }
    void write(std::string_view line) override { write_at(LogLevel::Info, line); }
    void write_at(LogLevel level, std::string_view line) override
    {
        for (auto const& sink : m_sinks)
            sink->write_at(level, line);
    }

private:
    std::vector<std::shared_ptr<LogSink>> m_sinks;
};

// Replaces the process's sink (null: lines go nowhere). Safe from any thread.
void install_log_sink(std::shared_ptr<LogSink> sink);

// The most detailed level written; info at start.
void set_log_level(LogLevel);
LogLevel log_level();
// "error", "warning", "info", "debug" (any case); nullopt for anything else.
std::optional<LogLevel> parse_log_level(std::string_view);
std::string_view log_level_name(LogLevel);

// An info line.
void log_line(std::string_view line);
void log_line(LogLevel, std::string_view line);
inline void log_error(std::string_view line)
{
    log_line(LogLevel::Error, line);
}
inline void log_warning(std::string_view line)
{
    log_line(LogLevel::Warning, line);
}
inline void log_debug(std::string_view line)
{
    log_line(LogLevel::Debug, line);
}

// Fills each "%@" of `pattern`, in order, with the next argument.
std::string format(std::string_view pattern, std::initializer_list<std::string_view> args);

template<typename... Args>
void log_format(std::string_view pattern, Args const&... args)
{
    log_line(format(pattern, { std::string_view(args)... }));
}

}
