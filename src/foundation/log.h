#pragma once

// One line to the system log, through the installed sink. The texts are the
// system's own fixed lines, filled with `format`.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace pontis {

// Where the log goes: the system log in the real app, a capture in tests.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
};

// Replaces the process's sink (null: lines go nowhere). Safe from any thread.
void install_log_sink(std::shared_ptr<LogSink> sink);

void log_line(std::string_view line);

// Fills each "%@" of `pattern`, in order, with the next argument.
std::string format(std::string_view pattern, std::initializer_list<std::string_view> args);

template<typename... Args>
void log_format(std::string_view pattern, Args const&... args)
{
    log_line(format(pattern, { std::string_view(args)... }));
}

}
