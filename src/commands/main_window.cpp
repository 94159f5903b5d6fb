#include "commands/main_window.h"

#include "shell/window_controller.h"

namespace pontis::commands {

std::shared_ptr<platform::Window> main_window_of(std::shared_ptr<shell::WindowController> const&)
{
    // The window controller does not hold a platform window yet; until it
    // does, sheets are shown as free-standing panels.
    return nullptr;
}

}
