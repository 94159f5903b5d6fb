#pragma once

// Operation tables: one line per host operation of a platform interface,
//
//     template<> struct OperationsOf<platform::DockTile> {
//         static constexpr auto table = operations("dock",
//             op<&platform::DockTile::badge_label>("badge_label"),
//             op<&platform::DockTile::set_badge_label>("set_badge_label"));
//     };
//
// Both ends are generated from the same line: the web process's proxy calls
// `Proxy<DockTile>::call<&DockTile::set_badge_label>(label)` (naming a member
// that is not in the table does not compile), and the host's Dispatch reads
// the arguments by the member's C++ types and calls it on its own object.
// An operation may also be a function `R f(Interface&, A...)`.
//
// `read<&I::member>("name")` marks a read of the host's state: it takes no
// argument, changes nothing, and its answer depends only on the state, so
// the host may answer it from a copy of that state on its serving thread.
// `any_thread<&I::member>("name")` marks a member the host's object answers
// on any thread (it keeps no state of the main loop's: a clock with its own
// connection to the display), so the serving thread calls it itself.
// `ahead<&I::write, &I::read>("name")` marks a write the host may answer on
// its serving thread before its main loop runs it: it takes one argument and
// answers nothing, and the answer it leaves for `read` (a read of the same
// table) follows from that argument and the read's answer before it. The
// host says how in host/serving/write_ahead.h (a write marked here without
// that does not compile).

#include "remote/wire.h"

#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pontis::remote {

// Decides: for a write answered ahead, the read whose answer it decides
// (nullptr for any other operation).
template<auto F, auto Decides = nullptr>
struct Op {
    static constexpr auto function = F;
    static constexpr auto decides = Decides;
    std::string_view name;
    bool reads_state { false };
    bool any_thread { false };
};

template<auto F>
constexpr Op<F> op(std::string_view name)
{
    return { name };
}

template<typename... Ops>
struct Operations {
    std::string_view service;
    std::tuple<Ops...> ops;
};

template<typename... Ops>
constexpr Operations<Ops...> operations(std::string_view service, Ops... ops)
{
    return { service, { ops... } };
}

// Each proxied interface's table, found by the interface type.
template<typename I>
struct OperationsOf;

namespace detail {

template<typename F>
struct OpSignature;
template<typename C, typename R, typename... A>
struct OpSignature<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};
template<typename C, typename R, typename... A>
struct OpSignature<R (C::*)(A...) const> : OpSignature<R (C::*)(A...)> { };
template<typename C, typename R, typename... A>
struct OpSignature<R (*)(C&, A...)> : OpSignature<R (C::*)(A...)> { };

template<auto F, typename I, typename... A>
decltype(auto) invoke(I& target, A&&... args)
{
    if constexpr (std::is_member_function_pointer_v<decltype(F)>)
        return (target.*F)(std::forward<A>(args)...);
    else
        return F(target, std::forward<A>(args)...);
}

template<typename Tuple, std::size_t... I>
bool take_arguments(Array const& from, std::size_t first, Tuple& values, Objects& objects, std::size_t& refused, std::index_sequence<I...>)
{
    bool ok = true;
    // Stops at the first refused argument and says which it was.
    ((ok = ok && (Wire<std::tuple_element_t<I, Tuple>>::take(from[first + I], std::get<I>(values), objects) || (refused = I, false))), ...);
    return ok;
}

}

template<auto F>
constexpr Op<F> read(std::string_view name)
{
    using Sig = detail::OpSignature<decltype(F)>;
    static_assert(std::tuple_size_v<typename Sig::Args> == 0, "a read of the host's state takes no argument");
    static_assert(!std::is_void_v<typename Sig::Result>, "a read of the host's state has an answer");
    return { name, true };
}

template<auto F>
constexpr Op<F> any_thread(std::string_view name)
{
    using Sig = detail::OpSignature<decltype(F)>;
    static_assert(std::tuple_size_v<typename Sig::Args> == 0, "a call on any thread takes no argument");
    return { name, false, true };
}

template<auto F, auto R>
constexpr Op<F, R> ahead(std::string_view name)
{
    using Sig = detail::OpSignature<decltype(F)>;
    using ReadSig = detail::OpSignature<decltype(R)>;
    static_assert(std::tuple_size_v<typename Sig::Args> == 1, "a write answered ahead takes one argument");
    static_assert(std::is_void_v<typename Sig::Result>, "a write answered ahead answers nothing");
    static_assert(
        std::is_same_v<typename Sig::Class, typename ReadSig::Class>, "a write answered ahead decides a read of its own interface");
    return { name };
}

namespace detail {

template<typename O, auto F>
constexpr bool is_op_of()
{
    if constexpr (std::is_same_v<std::remove_cv_t<decltype(O::function)>, decltype(F)>)
        return O::function == F;
    else
        return false;
}

template<auto F, typename... Ops>
constexpr std::size_t index_of_op(std::tuple<Ops...> const*)
{
    constexpr bool matches[] = { is_op_of<Ops, F>()... };
    for (std::size_t i = 0; i < sizeof...(Ops); ++i) {
        if (matches[i])
            return i;
    }
    return sizeof...(Ops);
}

}

// The line of I's table for the member F; a member not in the table does not compile.
template<typename I, auto F>
constexpr auto const& op_of()
{
    using Ops = std::decay_t<decltype(OperationsOf<I>::table.ops)>;
    constexpr std::size_t index = detail::index_of_op<F>(static_cast<Ops const*>(nullptr));
    static_assert(index < std::tuple_size_v<Ops>, "the member is an operation of the interface's table");
    return std::get<index>(OperationsOf<I>::table.ops);
}

template<typename I, auto F>
constexpr std::string_view op_name()
{
    return op_of<I, F>().name;
}

// Notice tables: the host's notices to web processes by name, one line
// each, its name and its payload type,
//
//     constexpr auto service_notices = notices(
//         notice<FilesDropped>("drop"), ...);
//
// Both ends are generated from the same line: the host writes one with
// notice_payload(table, FilesDropped { ... }) (a payload that has no line
// does not compile), and the web process hands one out with
// receive_notice(table, payload, handlers...), which takes a handler for
// every line (a notice without a receiver does not compile). A payload
// travels by its Wire, as {service: name, payload}.
template<typename P>
struct NoticeLine {
    using Payload = P;
    std::string_view name;
};

template<typename P>
constexpr NoticeLine<P> notice(std::string_view name)
{
    return { name };
}

template<typename... Lines>
struct Notices {
    std::tuple<Lines...> lines;
};

template<typename... Lines>
constexpr Notices<Lines...> notices(Lines... lines)
{
    return { { lines... } };
}

template<typename... Lines, typename P>
Value notice_payload(Notices<Lines...> const& table, P const& payload)
{
    NoObjects none;
    return Dictionary { { "service", std::string(std::get<NoticeLine<P>>(table.lines).name) }, { "payload", Wire<P>::put(payload, none) } };
}

namespace detail {

template<typename... H>
struct Receivers : H... {
    using H::operator()...;
};
template<typename... H>
Receivers(H...) -> Receivers<H...>;

}

// Answers whether the payload named a notice of the table; one that does
// not fit its type reaches no handler.
template<typename... Lines, typename... H>
bool receive_notice(Notices<Lines...> const& table, Value const& message, H... handlers)
{
    detail::Receivers receivers { std::move(handlers)... };
    Value name = message.member("service");
    if (!name.is_string())
        return false;
    bool named = false;
    auto one = [&](auto const& line) {
        using P = typename std::decay_t<decltype(line)>::Payload;
        static_assert(std::is_invocable_v<decltype(receivers)&, P const&>, "every notice of the table has a receiver");
        if (named || name.as_string() != line.name)
            return;
        named = true;
        NoObjects none;
        P payload {};
        if (Wire<P>::take(message.member("payload"), payload, none))
            receivers(std::as_const(payload));
    };
    std::apply([&](auto const&... lines) { (one(lines), ...); }, table.lines);
    return named;
}

// The host's side of one interface's table: operation name -> generated answer.
template<typename I>
class Dispatch {
public:
    // Answers with the result; on a request that does not fit, fills `error`.
    using Answer = Value (*)(I&, Array const& request, std::size_t first, Objects&, std::string& error);

    Dispatch()
    {
        std::apply([this](auto... ops) { (add(ops), ...); }, OperationsOf<I>::table.ops);
    }
    Answer find(std::string_view name) const
    {
        auto it = m_answers.find(name);
        return it == m_answers.end() ? nullptr : it->second;
    }
    std::size_t size() const { return m_answers.size(); }
    // The operations marked as reads of the host's state.
    std::vector<std::string_view> const& state_reads() const { return m_state_reads; }
    // The operations the host's object answers on any thread.
    std::vector<std::string_view> const& any_thread_calls() const { return m_any_thread; }

private:
    template<auto F, auto R>
    void add(Op<F, R> op)
    {
        m_answers.emplace(op.name, &answer<F>);
        if (op.reads_state)
            m_state_reads.push_back(op.name);
        if (op.any_thread)
            m_any_thread.push_back(op.name);
    }

    template<auto F>
    static Value answer(I& target, Array const& request, std::size_t first, Objects& objects, std::string& error)
    {
        using Sig = detail::OpSignature<decltype(F)>;
        using Args = typename Sig::Args;
        constexpr std::size_t arity = std::tuple_size_v<Args>;
        if (request.size() != first + arity) {
            error = "takes " + std::to_string(arity) + " arguments, not " + std::to_string(request.size() - first);
            return {};
        }
        Args values;
        std::size_t refused = 0;
        if (!detail::take_arguments(request, first, values, objects, refused, std::make_index_sequence<arity> {})) {
            error = "argument " + std::to_string(refused + 1) + " does not fit its type";
            return {};
        }
        auto call
            = [&target](auto&&... args) -> decltype(auto) { return detail::invoke<F>(target, std::forward<decltype(args)>(args)...); };
        if constexpr (std::is_void_v<typename Sig::Result>) {
            std::apply(call, std::move(values));
            return {};
        } else {
            return Wire<std::decay_t<typename Sig::Result>>::put(std::apply(call, std::move(values)), objects);
        }
    }

    std::unordered_map<std::string_view, Answer> m_answers;
    std::vector<std::string_view> m_state_reads;
    std::vector<std::string_view> m_any_thread;
};

}
