/*
 * Answers a window controller's window, or null when there is no controller.
 */
#include "commands/main_window.h"

#include "shell/window_controller.h"

namespace pontis::commands {

std::shared_ptr<platform::Window> main_window_of(std::shared_ptr<shell::WindowController> const& controller)
{
    return controller ? controller->window() : nullptr;
}

}
