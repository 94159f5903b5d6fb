#pragma once

// The shell calls a few functions of the page's own script (`app.native.*`,
// `app.ui.*`, `app.auth.*`). A page without them must see no error, so each
// text runs only when what it names is there; when it is, it runs exactly as
// written.

#include <string>
#include <string_view>

namespace pontis::commands {

// `call` (which calls the function at the dotted `function_path`) when that
// path names a function.
std::string call_if_defined(std::string_view function_path, std::string_view call);

// `statement` when every object of the dotted `object_path` exists.
std::string run_if_defined(std::string_view object_path, std::string_view statement);

}
