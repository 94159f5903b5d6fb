#pragma once

#include <string_view>

namespace pontis::platform {

// Where the system log goes: syslog in the real app, a capture in tests.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
};

}
