/*
 * Turns native occurrences into script text that creates and dispatches a DOM event, then has the
 * web view evaluate it. The shorter trigger_event overloads fill in defaults and end in the one
 * that takes a target. Without a web view the event is dropped.
 */
#include "commands/page/event.h"

#include "foundation/json.h"
#include "foundation/log.h"
#include "platform/web_view.h"

namespace pontis::commands {

std::string Event::payload_text(Value const& args)
{
    std::optional<std::string> json;
    if (args.is_dictionary())
        json = JSONString(args.as_dictionary());
    else if (args.is_array())
        json = JSONString(args.as_array());
    // The parentheses keep the script valid: `e.data=(null)` parses as plain null.
    return json.value_or("(null)");
}

std::string Event::event_script(std::string const& name, Value const& args, std::string const& target)
{
    // The true and false given to initEvent make the event bubble and not cancelable.
    return format("var e = document.createEvent('Events'); e.initEvent('%@', true, false);  e.data=%@; %@.dispatchEvent(e);",
        { name, payload_text(args), target });
}

std::string Event::dom_event_script(std::string const& name, Value const& args)
{
    // The payload is the event's init object, so the engine reads keys such as `detail` from it;
    // no `data` member is set.
    return format("var e = new CustomEvent('%@', %@); document.dispatchEvent(e);", { name, payload_text(args) });
}

void Event::trigger_event(std::string const& name, WebViewRef web_view)
{
    trigger_event(name, Dictionary {}, "document", web_view);
}

void Event::trigger_event(std::string const& name, Value const& args, WebViewRef web_view)
{
    trigger_event(name, args, "document", web_view);
}

void Event::trigger_event(std::string const& name, Value const& args, std::string const& target, WebViewRef web_view)
{
    if (!web_view)
        return;
    web_view->evaluate_script(event_script(name, args, target));
}

void Event::trigger_dom_event(std::string const& name, Value const& args, WebViewRef web_view)
{
    if (!web_view)
        return;
    web_view->evaluate_script(dom_event_script(name, args));
}

}
