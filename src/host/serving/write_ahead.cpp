/*
 * Turns a call into an answer given ahead: the service and operation names select a function in
 * m_writes, and that function asks Landing what the decided read will give. A request that fails
 * any step yields nothing and leaves the copy untouched.
 */
#include "host/serving/write_ahead.h"

#include "platform/frame_limits.h"

namespace pontis::host {

std::optional<StateCopy::Key> WriteAhead::anticipate(ipc::Message const& message) const
{
    if (message.name != ipc::MessageName::Call || !message.payload.is_array())
        return std::nullopt;
    auto const& request = message.payload.as_array();
    std::int64_t target = -1;
    remote::NoObjects none;
    // The argument count is left to the function found below, which wants exactly four elements.
    if (request.size() < 3 || !request[0].is_string() || !request[1].is_string()
        || !remote::Wire<std::int64_t>::take(request[2], target, none))
        return std::nullopt;
    auto it = m_writes.find(std::pair<std::string_view, std::string_view> { request[0].as_string(), request[1].as_string() });
    if (it == m_writes.end())
        return std::nullopt;
    return it->second(m_copy, target, request);
}

platform::Rect Landing<&platform::Window::set_origin>::of(
    platform::Point const& origin, platform::Rect const& before, StateCopy const& copy)
{
    platform::Rect moved { origin.x, origin.y, before.width, before.height };
    // Without copied screens, an 800 by 600 window asked to {10, 20} gives {10, 20, 800, 600}.
    if (auto screens = copy.move_screens())
        moved = platform::fit_to_screens(moved, before, *screens);
    return moved;
}

std::string Landing<&platform::Window::set_title>::of(std::string const& title, std::string const&, StateCopy const&)
{
    return title;
}

}
