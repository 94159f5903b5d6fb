#pragma once

#include <memory>

namespace pontis::platform {
class Window;
}

namespace pontis::commands {
class PageController;
}

namespace pontis::commands {

// The window that sheets of a command attach to: the window of its window
// controller. Null when there is none; panels and alerts then stand free.
std::shared_ptr<platform::Window> main_window_of(std::shared_ptr<PageController> const&);

}
