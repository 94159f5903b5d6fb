#include "commands/page/event.h"

#include "foundation/json.h"
#include "foundation/log.h"
#include "platform/web_view.h"

namespace pontis::commands {

std::string Event::payloadText(Value const& args)
{
    std::optional<std::string> json;
    if (args.is_dictionary())
        json = JSONString(args.as_dictionary());
    else if (args.is_array())
        json = JSONString(args.as_array());
    return json.value_or("(null)");
}

std::string Event::eventScript(std::string const& name, Value const& args, std::string const& target)
{
    return format("var e = document.createEvent('Events'); e.initEvent('%@', true, false);  e.data=%@; %@.dispatchEvent(e);",
        { name, payloadText(args), target });
}

std::string Event::domEventScript(std::string const& name, Value const& args)
{
    return format("var e = new CustomEvent('%@', %@); document.dispatchEvent(e);", { name, payloadText(args) });
}

void Event::triggerEvent(std::string const& name, WebViewRef web_view)
{
    triggerEvent(name, Dictionary {}, "document", web_view);
}

void Event::triggerEvent(std::string const& name, Value const& args, WebViewRef web_view)
{
    triggerEvent(name, args, "document", web_view);
}

void Event::triggerEvent(std::string const& name, Value const& args, std::string const& target, WebViewRef web_view)
{
    if (!web_view)
        return;
    web_view->evaluate_script(eventScript(name, args, target));
}

void Event::triggerDomEvent(std::string const& name, Value const& args, WebViewRef web_view)
{
    if (!web_view)
        return;
    web_view->evaluate_script(domEventScript(name, args));
}

}
