#pragma once

// Writes the serving thread answers before the main loop runs them: those
// marked `ahead` in remote/operation_tables.h. Their reply carries nothing,
// and the answer they leave for the read they decide can be known from the
// copy alone (a move lands where the window's screens fit it, a title is
// what was given). The copy takes that answer at once, so the page's next
// read sees its write, and the main loop runs the write later in the
// connection's order. Only an object whose decided read the copy holds is
// answered ahead (the main window: its state is the copy's). A request that
// does not decode goes to the main loop as any other, which answers it with
// its error.

#include "host/serving/state_copy.h"
#include "ipc/message.h"
#include "platform/window.h"
#include "remote/operations.h"

#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace pontis::host {

// What a write answered ahead leaves for the read it decides, given its
// argument and that read's answer before it: one specialization per write
// marked `ahead`, with
//     static Read of(Argument const&, Read const& before, StateCopy const&);
template<auto Write>
struct Landing;

// Where GtkShellWindow::set_origin will put the window: the origin with the
// window's size, fitted to the screens its moves are fitted to
// (platform::fit_to_screens over the copied screens_moves_fit()).
template<>
struct Landing<&platform::Window::set_origin> {
    static platform::Rect of(platform::Point const& origin, platform::Rect const& before, StateCopy const&);
};

template<>
struct Landing<&platform::Window::set_title> {
    static std::string of(std::string const& title, std::string const& before, StateCopy const&);
};

class WriteAhead {
public:
    explicit WriteAhead(StateCopy& copy)
        : m_copy(copy)
    { }

    // Answers ahead the writes of I's table marked `ahead` (none: nothing).
    template<typename I>
    void serve();

    // The serving thread: for a write it can answer ahead, the key of the
    // read whose answer the copy now holds ahead of the main loop (settle it
    // once the main loop has run the write); nothing for any other request.
    std::optional<StateCopy::Key> anticipate(ipc::Message const&) const;

private:
    using Write = std::optional<StateCopy::Key> (*)(StateCopy&, std::int64_t target, Array const& request);
    template<typename I, auto F, auto R>
    static std::optional<StateCopy::Key> write(StateCopy&, std::int64_t target, Array const& request);

    StateCopy& m_copy;
    // By service and operation.
    std::map<std::pair<std::string_view, std::string_view>, Write> m_writes;
};

template<typename I>
void WriteAhead::serve()
{
    std::apply(
        [this](auto const&... ops) {
            auto add = [this](auto const& op) {
                using O = std::decay_t<decltype(op)>;
                if constexpr (!std::is_null_pointer_v<std::remove_cv_t<decltype(O::decides)>>) {
                    static_assert(remote::op_of<I, O::decides>().reads_state, "a write answered ahead decides a read of the host's state");
                    m_writes.emplace(std::pair { remote::OperationsOf<I>::table.service, op.name }, &write<I, O::function, O::decides>);
                }
            };
            (add(ops), ...);
        },
        remote::OperationsOf<I>::table.ops);
}

template<typename I, auto F, auto R>
std::optional<StateCopy::Key> WriteAhead::write(StateCopy& copy, std::int64_t target, Array const& request)
{
    using Argument = std::tuple_element_t<0, typename remote::detail::OpSignature<decltype(F)>::Args>;
    using Read = std::decay_t<typename remote::detail::OpSignature<decltype(R)>::Result>;
    constexpr std::string_view service = remote::OperationsOf<I>::table.service;
    constexpr std::string_view read = remote::op_name<I, R>();
    remote::NoObjects none;
    Argument argument {};
    if (request.size() != 4 || !remote::Wire<Argument>::take(request[3], argument, none))
        return std::nullopt;
    auto before_answer = copy.answer(service, read, target);
    Read before {};
    if (!before_answer || !remote::Wire<Read>::take(before_answer->member("result"), before, none))
        return std::nullopt;
    StateCopy::Key key { std::string(service), std::string(read), target };
    copy.anticipate(key, Dictionary { { "result", remote::Wire<Read>::put(Landing<F>::of(argument, before, copy), none) } });
    return key;
}

}
