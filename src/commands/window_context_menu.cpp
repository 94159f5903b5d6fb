// The Window command's context menus.

#include "commands/window.h"

namespace pontis::commands {

void Window::showContextMenuWithLocation(Value, Value)
{
    // Waits for the platform menu service.
}

}
