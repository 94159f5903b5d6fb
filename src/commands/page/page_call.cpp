#include "commands/page/page_call.h"

namespace pontis::commands {

namespace {

// "typeof a !== 'undefined' && a && a.b && a.b.c": false as soon as a link is
// missing, without a ReferenceError for an undeclared first name.
std::string path_exists(std::string_view path, bool last_is_function)
{
    std::string_view head = path.substr(0, path.find('.'));
    std::string test = "typeof " + std::string(head) + " !== 'undefined'";
    for (std::size_t end = 0; end != std::string_view::npos;) {
        end = path.find('.', end + 1);
        std::string prefix(path.substr(0, end));
        if (end == std::string_view::npos && last_is_function)
            test += " && typeof " + prefix + " === 'function'";
        else
            test += " && " + prefix;
    }
    return test;
}

std::string guarded(std::string const& test, std::string_view text)
{
    return "if (" + test + ") { " + std::string(text) + "; }";
}

}

std::string call_if_defined(std::string_view function_path, std::string_view call)
{
    return guarded(path_exists(function_path, true), call);
}

std::string run_if_defined(std::string_view object_path, std::string_view statement)
{
    return guarded(path_exists(object_path, false), statement);
}

}
