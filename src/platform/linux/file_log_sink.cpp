/*
 * Keeps the application's log file and sets up logging for a process. At start the level is
 * chosen, the file is opened and joined with the system log in one fan-out sink. From then on each
 * line checks the file's size, moves a full file aside, and is appended with its stamp. A negative
 * descriptor means no file, and lines for it are dropped.
 */
#include "platform/linux/file_log_sink.h"

#include "platform/linux/syslog_sink.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pontis::linux_platform {

namespace fs = std::filesystem;

FileLogSink::FileLogSink(std::string path, std::string process, std::uintmax_t max_bytes)
    : m_path(std::move(path))
    , m_process(std::move(process))
    , m_max_bytes(max_bytes)
{
    open_file();
}

FileLogSink::~FileLogSink()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Overwrites m_fd without closing it, so a caller holding an open descriptor closes it first. A
// failure to create the folders shows up as a failed open.
void FileLogSink::open_file()
{
    std::error_code ec;
    fs::create_directories(fs::path(m_path).parent_path(), ec);
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

void FileLogSink::write_at(LogLevel level, std::string_view line)
{
    // Covers the rotation as well as the write, so no thread of this process uses a descriptor
    // that another is replacing.
    std::lock_guard lock(m_mutex);
    if (m_fd < 0)
        return;
    struct stat status { };
    // The size is checked before the line is added, so a file can pass the limit by one line: at
    // 2097151 bytes of 2097152 it still takes the next line whole, and the line after that starts
    // the move.
    if (::fstat(m_fd, &status) == 0 && static_cast<std::uintmax_t>(status.st_size) >= m_max_bytes) {
        // Another process may have moved it already; either way a fresh file follows.
        std::error_code ec;
        // Renaming replaces an earlier ".1", so only one older file is kept.
        fs::rename(m_path, m_path + ".1", ec);
        ::close(m_fd);
        open_file();
        if (m_fd < 0)
            return;
    }
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char stamp[64];
    // Time is UTC, hence the Z. tm_year counts from 1900 and tm_mon from 0: 124 and 2 print as
    // 2024-03.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
        utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    std::string entry
        = std::string(stamp) + " " + std::string(log_level_name(level)) + " " + m_process + "[" + std::to_string(::getpid()) + "] ";
    entry.append(line);
    entry += '\n';
    // One write per line: O_APPEND keeps lines of the two processes whole.
    [[maybe_unused]] auto written = ::write(m_fd, entry.data(), entry.size());
}

std::string app_log_path(std::string const& identifier)
{
    fs::path base;
    // Relative values are ignored, as they would depend on the working directory. With
    // HOME=/home/user and no XDG_STATE_HOME, "org.pontis.app" gives
    // /home/user/.local/state/org.pontis.app/pontis.log.
    if (char const* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        base = state;
    else if (char const* home = std::getenv("HOME"); home && home[0] == '/')
        base = fs::path(home) / ".local" / "state";
    else
        base = "/tmp";
    return (base / identifier / "pontis.log").string();
}

std::string install_app_log(
    std::shared_ptr<SyslogSink> system_log, std::string const& process, std::string const& identifier, bool debug_level)
{
    // Later choices win: Info, then a level PONTIS_LOG names correctly, then Debug if the caller
    // asks for it.
    LogLevel level = LogLevel::Info;
    if (char const* named = std::getenv("PONTIS_LOG")) {
        if (auto parsed = parse_log_level(named))
            level = *parsed;
    }
    if (debug_level)
        level = LogLevel::Debug;
    set_log_level(level);
    auto file = std::make_shared<FileLogSink>(app_log_path(identifier), process);
    if (!file->is_open()) {
        // Installed before the warning, so that the warning has a sink to reach.
        install_log_sink(system_log);
        log_warning("Log file " + file->path() + " cannot be opened; logging to the system log only");
        return {};
    }
    install_log_sink(std::make_shared<FanOutLogSink>(std::vector<std::shared_ptr<LogSink>> { system_log, file }));
    return file->path();
}

}
