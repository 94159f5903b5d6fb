/*
 * Serves one fixed table pairing event names with the page object that receives them.
 */
#include "commands/page/page_events.h"

namespace pontis::commands {

std::span<PageEvent const> page_events()
{
    // Static because the returned span only points at the array, which must outlive the call.
    static PageEvent const events[] = {
        { "resize", "window" },
        { "minimized", "window" },
        { "restore", "window" },
        { "enter-fullscreen", "window" },
        { "leave-fullscreen", "window" },
        { "Pontis.load.complete", "document" },
        { "userDefaultsChanged", "document" },
        { "statusItemClick", "document" },
        { "appActivated", "document" },
        { "sleep", "document" },
        { "wake", "document" },
    };
    return events;
}

}
