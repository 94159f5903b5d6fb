#pragma once

// One line to the system log, through the installed platform sink. The
// texts are the system's own fixed lines, filled with `format`.

#include <string>
#include <string_view>
#include <initializer_list>

namespace pontis {

void log_line(std::string_view line);

// Fills each "%@" of `pattern`, in order, with the next argument.
std::string format(std::string_view pattern, std::initializer_list<std::string_view> args);

template<typename... Args>
void log_format(std::string_view pattern, Args const&... args)
{
    log_line(format(pattern, { std::string_view(args)... }));
}

}
