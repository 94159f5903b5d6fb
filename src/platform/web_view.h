#pragma once

#include <string>

namespace pontis::platform {

// The page side of a web view as the core sees it: a main frame in which
// script text can be evaluated. The result is ignored; errors raised by the
// script stay inside the evaluation.
class WebView {
public:
    virtual ~WebView() = default;
    virtual void evaluate_script(std::string const& script) = 0;
};

}
