#pragma once

// The events the shell dispatches into the page, with the object they are
// dispatched on. Their payloads (the event's `data`) are documented with the
// reference; a check of the tree keeps this list and the dispatching code in step.

#include <span>
#include <string_view>

namespace pontis::commands {

struct PageEvent {
    std::string_view name;
    // "window" or "document", as `Event::trigger_event` addresses them.
    std::string_view target;
};

std::span<PageEvent const> page_events();

}
