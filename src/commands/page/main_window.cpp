/*
 * Looks up the controller's window afresh on each call; a null controller gives null.
 */
#include "commands/page/main_window.h"

#include "commands/page/page_controller.h"

namespace pontis::commands {

std::shared_ptr<platform::Window> main_window_of(std::shared_ptr<PageController> const& controller)
{
    return controller ? controller->window() : nullptr;
}

}
