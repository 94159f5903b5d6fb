#pragma once

// The web process's end of the host operations: a request is
// [service, operation, target, arguments...] and its reply carries the
// result or an error. Proxy<I> encodes the arguments of an operation of I's
// table by their C++ types and decodes its result the same way.

#include "foundation/log.h"
#include "ipc/client.h"
#include "remote/operation_tables.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pontis::remote {

class ProxyObjects;
class HostLink;

Objects& objects_of(HostLink const&);
// A function sent with an operation on `target` replaces the one sent with
// the same operation before.
void begin_request(HostLink const&, std::string_view service, std::string_view op, std::int64_t target);

class HostLink {
public:
    HostLink() = default;
    explicit HostLink(std::shared_ptr<ipc::Client>);

    // The result, or nothing when the host refused the request or is gone.
    std::optional<Value> call(Array request) const;
    ProxyObjects& objects() const { return *m_objects; }
    std::shared_ptr<ipc::Client> const& client() const { return m_client; }
    // The same link without a share in the objects: for the proxies those
    // objects hold themselves.
    HostLink unowned() const;

    // The routing of the host's notices: windows' notices and callbacks to
    // the proxies, and the notices of the table in remote/operation_tables.h
    // by their lines: the workspace's to its proxy, the rest to `others`, a
    // handler for each (one missing does not compile).
    template<typename... Others>
    void deliver(ipc::Message const& notice, Others... others) const
    {
        if (notice.name == ipc::MessageName::ServiceNotice)
            receive_notice(
                service_notices, notice.payload, [this](WorkspaceChange const& change) { deliver_workspace(change); },
                std::move(others)...);
        else
            deliver_to_proxies(notice);
    }

private:
    void deliver_to_proxies(ipc::Message const&) const;
    void deliver_workspace(WorkspaceChange const&) const;

    std::shared_ptr<ipc::Client> m_client;
    std::shared_ptr<ProxyObjects> m_owner;
    ProxyObjects* m_objects { nullptr };
};

template<typename I>
class Proxy {
public:
    Proxy() = default;
    // `target` names the host's object: 0 for the main one or the only one.
    explicit Proxy(HostLink link, std::int64_t target = 0)
        : m_link(std::move(link))
        , m_target(target)
    { }
    HostLink const& link() const { return m_link; }
    std::int64_t target() const { return m_target; }

    template<auto F, typename... A>
    auto call(A&&... args) const
    {
        using Result = std::decay_t<typename detail::OpSignature<decltype(F)>::Result>;
        auto answer = try_call<F>(std::forward<A>(args)...);
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return answer ? std::move(*answer) : Result {};
    }

    // Nothing when the host refused the request or answered out of type.
    template<auto F, typename... A>
    auto try_call(A&&... args) const
    {
        using Sig = detail::OpSignature<decltype(F)>;
        using Result = std::decay_t<typename Sig::Result>;
        using Stored = std::conditional_t<std::is_void_v<Result>, bool, Result>;
        constexpr std::string_view name = op_name<I, F>();
        constexpr std::string_view service = OperationsOf<I>::table.service;
        Array request { Value(std::string(service)), Value(std::string(name)), static_cast<double>(m_target) };
        if constexpr (takes_function<typename Sig::Args>())
            begin_request(m_link, service, name, m_target);
        put_arguments<typename Sig::Args>(request, std::make_index_sequence<sizeof...(A)> {}, std::forward<A>(args)...);
        auto reply = m_link.call(std::move(request));
        std::optional<Stored> out;
        if (!reply)
            return out;
        if constexpr (std::is_void_v<Result>) {
            out = true;
        } else {
            Result value {};
            if (Wire<Result>::take(*reply, value, objects()))
                out = std::move(value);
            else
                log_format("The host's answer to %@ does not fit its type", std::string(name));
        }
        return out;
    }

private:
    Objects& objects() const { return objects_of(m_link); }

    template<typename T>
    struct IsFunction : std::false_type { };
    template<typename... A>
    struct IsFunction<std::function<void(A...)>> : std::true_type { };
    template<typename Args>
    static constexpr bool takes_function()
    {
        return []<std::size_t... N>(std::index_sequence<N...>)
        {
            return (IsFunction<std::tuple_element_t<N, Args>>::value || ...);
        }
        (std::make_index_sequence<std::tuple_size_v<Args>> {});
    }

    template<typename Args, std::size_t... N, typename... A>
    void put_arguments(Array& request, std::index_sequence<N...>, A&&... args) const
    {
        static_assert(sizeof...(A) == std::tuple_size_v<Args>, "an operation's arguments, as the interface declares them");
        (request.push_back(Wire<std::tuple_element_t<N, Args>>::put(std::tuple_element_t<N, Args>(std::forward<A>(args)), objects())), ...);
    }

    HostLink m_link;
    std::int64_t m_target { 0 };
};

}
