/*
 * Recognises calls that move or retitle the main window and puts the answer its next frame or
 * title read should get into the copy, before the main loop has run the write. The key returned
 * names that read; when nothing is returned the copy is unchanged.
 */
#include "host/write_ahead.h"

#include "platform/frame_limits.h"
#include "remote/wire.h"

namespace pontis::host {

std::optional<StateCopy::Key> WriteAhead::anticipate(ipc::Message const& message) const
{
    if (message.name != ipc::MessageName::Call || !message.payload.is_array())
        return std::nullopt;
    auto const& request = message.payload.as_array();
    // The main window only: its state is the copy's.
    std::int64_t target = -1;
    remote::NoObjects none;
    // The size comes first because the later tests index the array: service, operation, target and
    // one argument.
    if (request.size() != 4 || !request[0].is_string() || !request[1].is_string() || request[0].as_string() != "window"
        || !remote::Wire<std::int64_t>::take(request[2], target, none) || target != 0)
        return std::nullopt;
    if (request[1].as_string() == "set_origin")
        return move(request);
    if (request[1].as_string() == "set_title")
        return retitle(request);
    return std::nullopt;
}

std::optional<StateCopy::Key> WriteAhead::move(Array const& request) const
{
    remote::NoObjects none;
    platform::Point origin;
    if (!remote::Wire<platform::Point>::take(request[3], origin, none))
        return std::nullopt;
    // The call carries only an origin, so the width and height must come from the frame the copy
    // holds.
    auto current_answer = m_copy.answer("window", "frame", 0);
    platform::Rect current;
    if (!current_answer || !remote::Wire<platform::Rect>::take(current_answer->member("result"), current, none))
        return std::nullopt;
    platform::Rect moved { origin.x, origin.y, current.width, current.height };
    // An 800 by 600 window sent to {50, 40} becomes {50, 40, 800, 600}, kept as it is when no
    // screens are copied.
    if (auto screens = m_copy.move_screens())
        moved = platform::fit_to_screens(moved, current, *screens);
    StateCopy::Key key { "window", "frame", 0 };
    m_copy.anticipate(key, Dictionary { { "result", remote::Wire<platform::Rect>::put(moved, none) } });
    return key;
}

std::optional<StateCopy::Key> WriteAhead::retitle(Array const& request) const
{
    remote::NoObjects none;
    std::string title;
    // The old title's value is not used, only its presence: a title the copy doesn't hold is not
    // added here.
    if (!remote::Wire<std::string>::take(request[3], title, none) || !m_copy.answer("window", "title", 0))
        return std::nullopt;
    StateCopy::Key key { "window", "title", 0 };
    m_copy.anticipate(key, Dictionary { { "result", title } });
    return key;
}

}
