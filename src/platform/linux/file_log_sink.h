#pragma once

// The app's own log file: one line per entry with time, level and process,
// appended (host and web process share it), readable by the user only, and
// kept to a bounded size by moving a full file to "NAME.1".

#include "foundation/log.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace pontis::linux_platform {

class FileLogSink final : public LogSink {
public:
    // `process` names the writer in each line ("pontis", "pontis-web").
    FileLogSink(std::string path, std::string process, std::uintmax_t max_bytes = 2 * 1024 * 1024);
    ~FileLogSink() override;

    bool is_open() const { return m_fd >= 0; }
    std::string const& path() const { return m_path; }

    void write(std::string_view line) override { write_at(LogLevel::Info, line); }
    void write_at(LogLevel, std::string_view line) override;

private:
    void open_file();

    std::mutex m_mutex;
    std::string m_path;
    std::string m_process;
    std::uintmax_t m_max_bytes;
    int m_fd { -1 };
};

// "$XDG_STATE_HOME/IDENTIFIER/pontis.log" ($HOME/.local/state when unset).
std::string app_log_path(std::string const& identifier);

class SyslogSink;

// The process's log: the system log sink it installed first and the app's
// log file, at the level PONTIS_LOG names (debug with `debug_level`).
// Answers the log file's path, empty when it cannot be opened.
std::string install_app_log(
    std::shared_ptr<SyslogSink> system_log, std::string const& process, std::string const& identifier, bool debug_level);

}
