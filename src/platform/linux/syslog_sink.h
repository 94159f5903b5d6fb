#pragma once

#include "foundation/log.h"

#include <string>

namespace pontis::linux_platform {

// The system log. With `also_stderr`, lines are copied to standard error.
class SyslogSink final : public LogSink {
public:
    explicit SyslogSink(std::string ident, bool also_stderr);
    ~SyslogSink() override;
    void write(std::string_view line) override;
    // Errors, warnings and debug lines carry their level to the journal and a
    // "warning: " (...) word on standard error; info lines are as they were.
    void write_at(LogLevel, std::string_view line) override;

private:
    std::string m_ident;
    bool m_also_stderr;
};

}
