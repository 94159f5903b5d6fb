#include "platform/linux/syslog_sink.h"

#include <cstdio>
#include <syslog.h>

namespace pontis::linux_platform {

SyslogSink::SyslogSink(std::string ident, bool also_stderr) : m_ident(std::move(ident)), m_also_stderr(also_stderr)
{
    openlog(m_ident.c_str(), LOG_PID, LOG_USER);
}

SyslogSink::~SyslogSink()
{
    closelog();
}

void SyslogSink::write(std::string_view line)
{
    syslog(LOG_NOTICE, "%.*s", static_cast<int>(line.size()), line.data());
    if (m_also_stderr)
        std::fprintf(stderr, "%s: %.*s\n", m_ident.c_str(), static_cast<int>(line.size()), line.data());
}

}
