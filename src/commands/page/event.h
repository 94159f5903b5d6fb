#pragma once

// Native occurrences as DOM events in the page: a short script that makes
// the event, puts the JSON payload in its `data` member and dispatches it.

#include "foundation/value.h"

#include <memory>
#include <optional>
#include <string>

namespace pontis::platform {
class WebView;
}

namespace pontis::commands {

class Event {
public:
    using WebViewRef = std::shared_ptr<platform::WebView> const&;

    // On `document`, with an empty dictionary as payload.
    static void trigger_event(std::string const& name, WebViewRef);
    // On `document` with the payload (a dictionary or an array).
    static void trigger_event(std::string const& name, Value const& args, WebViewRef);
    // On `target`, a script expression such as "document" or "window". An
    // empty payload, or one that is not JSON, gives null data.
    static void trigger_event(std::string const& name, Value const& args, std::string const& target, WebViewRef);
    // A custom event on `document` with the payload as its second argument.
    static void trigger_dom_event(std::string const& name, Value const& args, WebViewRef);

    // The script texts, for the senders that dispatch through other means.
    static std::string event_script(std::string const& name, Value const& args, std::string const& target);
    static std::string dom_event_script(std::string const& name, Value const& args);

private:
    static std::string payload_text(Value const& args);
};

}
