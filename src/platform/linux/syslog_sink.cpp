/*
 * Sends log lines to syslog under a fixed identity and, if asked, repeats them on standard error.
 */
#include "platform/linux/syslog_sink.h"

#include <cstdio>
#include <syslog.h>

namespace pontis::linux_platform {

SyslogSink::SyslogSink(std::string ident, bool also_stderr)
    : m_ident(std::move(ident))
    , m_also_stderr(also_stderr)
{
    // openlog keeps the pointer it is given, so m_ident must stay unchanged until closelog.
    openlog(m_ident.c_str(), LOG_PID, LOG_USER);
}

SyslogSink::~SyslogSink()
{
    closelog();
}

void SyslogSink::write(std::string_view line)
{
    write_at(LogLevel::Info, line);
}

void SyslogSink::write_at(LogLevel level, std::string_view line)
{
    int priority = level == LogLevel::Error ? LOG_ERR
        : level == LogLevel::Warning        ? LOG_WARNING
        : level == LogLevel::Debug          ? LOG_DEBUG
                                            : LOG_NOTICE;
    // The explicit length is needed because a string_view may lack a terminating null, and the
    // fixed format keeps a "%" in the line from being interpreted.
    syslog(priority, "%.*s", static_cast<int>(line.size()), line.data());
    if (!m_also_stderr)
        return;
    if (level == LogLevel::Info)
        std::fprintf(stderr, "%s: %.*s\n", m_ident.c_str(), static_cast<int>(line.size()), line.data());
    else
        std::fprintf(stderr, "%s: %s: %.*s\n", m_ident.c_str(), std::string(log_level_name(level)).c_str(), static_cast<int>(line.size()),
            line.data());
}

}
