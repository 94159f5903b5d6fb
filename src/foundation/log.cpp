#include "foundation/log.h"

#include "platform/log.h"
#include "platform/services.h"

namespace pontis {

void log_line(std::string_view line)
{
    if (auto* sink = platform::get<platform::LogSink>())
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
