#include "foundation/log.h"

#include <mutex>

namespace pontis {

namespace {
std::mutex sink_mutex;
std::shared_ptr<LogSink> installed_sink;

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

void log_line(std::string_view line)
{
    if (auto sink = current_sink())
        sink->write(line);
}

std::string format(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '@') {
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
