#pragma once

// Answers web processes' requests for the display's services from the
// host's own objects, and relays window and system notices to them. Each
// service is one operation table (remote/operation_tables.h) and a way to
// find the object a request names; every answer is immediate: the host never
// waits on a web process.
//
// The operations marked as reads of the host's state are computed again on
// the main thread after every request it answers, before every window
// notice and at every turn of its loop, into a copy the serving thread
// answers them from (target 0: the main window, its sidebar, the dock, the
// session); only answers that changed are written to the copy. A service
// served by target (menu items) has its reads copied for every object a
// read of which the main loop answered, from then on until the object is
// gone; they change only by requests, so they are computed again after a
// request that may change them (of the object itself, or of a service that
// changes them: an item's menu) and when a connection ends, not at every
// turn. The writes marked `ahead` (moves and titles of the main window) are
// answered on the serving thread too (host/serving/write_ahead) and run on
// the main loop after.

#include "host/serving/host_objects.h"
#include "host/serving/main_window_source.h"
#include "host/serving/state_copy.h"
#include "host/serving/write_ahead.h"
#include "remote/operation_tables.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace pontis::host {

class ClientSession;

// What a computation of the copy covers: everything (at start, after a
// connection's end or a write answered ahead); a turn of the main loop
// or a notice (all but the reads by target, which change only by
// requests); a request of `service` for `target` (by target, only what
// a request of that service may change: its target's own, or every
// object of a service that changes them).
struct CopyScope {
    enum class Kind { Everything, Turn, Request } kind { Kind::Everything };
    std::string_view service {};
    std::int64_t target { 0 };
};
class HostServices {
public:
    HostServices(ipc::Server&, MainWindowSource&);
    ~HostServices();

    // The object of interface I a request of `session` names by `target`, or null.
    template<typename I>
    using Find = std::function<I*(ClientSession&, std::int64_t target)>;
    // Reads copied for each object a read named (not for target 0 alone),
    // computed again after the requests of these services.
    using CopyScope = host::CopyScope;
    struct ByTarget {
        std::vector<std::string_view> changed_by;
    };
    template<typename I>
    void serve(Find<I>, std::optional<ByTarget> = std::nullopt);

    ipc::Server& server() { return m_server; }
    MainWindowSource& main_window() { return m_main_window; }
    HostObjects& objects() { return m_objects; }
    // The connection ended: everything its web process made goes.
    void client_gone(ClientId);
    // Computes the reads of the host's state again (the main thread).
    void copy_state(CopyScope = CopyScope {});

private:
    class Service {
    public:
        virtual ~Service() = default;
        virtual Value answer(ClientSession&, std::int64_t target, std::string_view op, Array const& request, std::string& error) = 0;
        virtual void copy_state(ClientSession&, StateCopy&, CopyScope const&) = 0;
        // The main loop answered `op` of `target`.
        virtual void answered(std::int64_t target, std::string_view op) = 0;
        // The serving thread: the answer to an operation the object answers
        // on any thread, or nothing for any other.
        virtual std::optional<Value> answer_on_any_thread(ClientSession&, std::int64_t target, std::string_view op, Array const& request)
            = 0;
    };
    template<typename I>
    class ServiceOf;

    Value handle(ClientId, ipc::Message const&);
    static CopyScope scope_of(ipc::Message const&);
    std::optional<Value> answer_from_state(ipc::Message const&) const;
    std::optional<Value> answer_on_any_thread(ipc::Message const&) const;
    std::optional<ipc::StateAnswer> answer_on_serving_thread(ClientId, ipc::Message const&);
    ClientSession& session(ClientId);
    void observe_main_window();
    void observe_workspace();

    ipc::Server& m_server;
    MainWindowSource& m_main_window;
    HostObjects m_objects;
    std::unordered_map<std::string_view, std::unique_ptr<Service>> m_services;
    std::map<ClientId, std::unique_ptr<ClientSession>> m_sessions;
    // The reads of the host's state, computed as seen by no connection.
    std::unique_ptr<ClientSession> m_state_session;
    std::vector<Service*> m_services_with_reads;
    StateCopy m_state;
    WriteAhead m_ahead { m_state };
    // Writes answered ahead run later on the main loop only while this lives.
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
    ipc::Server::ClientEvent m_previous_removed;
    std::uint64_t m_window_observer { 0 };
    std::uint64_t m_workspace_observer { 0 };
};

template<typename I>
class HostServices::ServiceOf final : public Service {
public:
    ServiceOf(Find<I> find, std::optional<ByTarget> by_target);
    Value answer(ClientSession& session, std::int64_t target, std::string_view op, Array const& request, std::string& error) override;
    void copy_state(ClientSession&, StateCopy&, CopyScope const&) override;
    void answered(std::int64_t target, std::string_view op) override;
    std::optional<Value> answer_on_any_thread(ClientSession&, std::int64_t target, std::string_view op, Array const& request) override;
    bool has_reads() const { return !m_dispatch.state_reads().empty(); }

private:
    struct Read {
        std::string_view op;
        StateCopy::Key key;
        Array request;
        std::optional<Value> last; // nothing: not answered (no such object yet)
        bool copied { false };
        // The copy's count of anticipations when `last` went in.
        std::uint64_t anticipations { 0 };
    };
    std::vector<Read> reads_of(std::int64_t target) const;
    // Answers false when the object has gone: nothing of it is in the copy.
    bool copy(ClientSession&, StateCopy&, std::int64_t target, std::vector<Read>&);

    Find<I> m_find;
    remote::Dispatch<I> m_dispatch;
    std::optional<ByTarget> m_by_target;
    // Target 0, or with ByTarget every object read so far.
    std::map<std::int64_t, std::vector<Read>> m_reads;
};

template<typename I>
void HostServices::serve(Find<I> find, std::optional<ByTarget> by_target)
{
    auto service = std::make_unique<ServiceOf<I>>(std::move(find), std::move(by_target));
    if (service->has_reads())
        m_services_with_reads.push_back(service.get());
    m_ahead.serve<I>();
    m_services[remote::OperationsOf<I>::table.service] = std::move(service);
}

// The services, one file each: windows and their web views, menus and the
// status bar, panels and the pasteboard, desktop services.
void serve_windows(HostServices&);
void serve_menus(HostServices&);
void serve_panels(HostServices&);
void serve_desktop(HostServices&);

}

#include "host/serving/client_session.h"

template<typename I>
pontis::Value pontis::host::HostServices::ServiceOf<I>::answer(
    ClientSession& session, std::int64_t target, std::string_view op, Array const& request, std::string& error)
{
    auto answer = m_dispatch.find(op);
    if (!answer) {
        error = "no such operation";
        return {};
    }
    I* object = m_find(session, target);
    if (!object) {
        error = "no such object";
        return {};
    }
    return answer(*object, request, 3, session.objects(), error);
}

template<typename I>
pontis::host::HostServices::ServiceOf<I>::ServiceOf(Find<I> find, std::optional<ByTarget> by_target)
    : m_find(std::move(find))
    , m_by_target(std::move(by_target))
{
    if (!m_by_target && has_reads())
        m_reads.emplace(0, reads_of(0));
}

template<typename I>
auto pontis::host::HostServices::ServiceOf<I>::reads_of(std::int64_t target) const -> std::vector<Read>
{
    std::string service(remote::OperationsOf<I>::table.service);
    std::vector<Read> reads;
    for (std::string_view op : m_dispatch.state_reads())
        reads.push_back({ op, { service, std::string(op), target }, Array { service, std::string(op), static_cast<double>(target) },
            std::nullopt, false });
    return reads;
}

template<typename I>
void pontis::host::HostServices::ServiceOf<I>::answered(std::int64_t target, std::string_view op)
{
    if (!m_by_target || m_reads.count(target))
        return;
    auto const& reads = m_dispatch.state_reads();
    if (std::find(reads.begin(), reads.end(), op) != reads.end())
        m_reads.emplace(target, reads_of(target));
}

template<typename I>
std::optional<pontis::Value> pontis::host::HostServices::ServiceOf<I>::answer_on_any_thread(
    ClientSession& session, std::int64_t target, std::string_view op, Array const& request)
{
    auto const& calls = m_dispatch.any_thread_calls();
    if (std::find(calls.begin(), calls.end(), op) == calls.end())
        return std::nullopt;
    std::string error;
    Value result = answer(session, target, op, request, error);
    // What does not fit is refused on the main loop, with its log line.
    if (!error.empty())
        return std::nullopt;
    return Dictionary { { "result", std::move(result) } };
}

template<typename I>
void pontis::host::HostServices::ServiceOf<I>::copy_state(ClientSession& session, StateCopy& into, CopyScope const& scope)
{
    if (m_by_target) {
        if (scope.kind == CopyScope::Kind::Turn)
            return;
        if (scope.kind == CopyScope::Kind::Request) {
            auto const& changed_by = m_by_target->changed_by;
            if (std::find(changed_by.begin(), changed_by.end(), scope.service) == changed_by.end())
                return;
            // A request of this service changes its own target alone.
            if (scope.service == remote::OperationsOf<I>::table.service) {
                auto it = m_reads.find(scope.target);
                if (it != m_reads.end() && !copy(session, into, it->first, it->second))
                    m_reads.erase(it);
                return;
            }
        }
    }
    for (auto it = m_reads.begin(); it != m_reads.end();) {
        // An object that has gone is copied no more; a read of it goes to the main loop.
        if (!copy(session, into, it->first, it->second) && m_by_target)
            it = m_reads.erase(it);
        else
            ++it;
    }
}

template<typename I>
bool pontis::host::HostServices::ServiceOf<I>::copy(ClientSession& session, StateCopy& into, std::int64_t target, std::vector<Read>& reads)
{
    bool kept = true;
    for (auto& read : reads) {
        std::string error;
        Value result = answer(session, target, read.op, read.request, error);
        // What has no answer now (no main window yet) goes to the main loop.
        std::optional<Value> now = error.empty() ? std::optional<Value>(std::move(result)) : std::nullopt;
        kept = kept && now.has_value();
        // A write answered ahead may have left the copy other than `last`.
        std::uint64_t anticipations = into.anticipations();
        if (read.copied && now == read.last && anticipations == read.anticipations)
            continue;
        if (!into.set(read.key, now ? std::optional<Value>(Dictionary { { "result", *now } }) : std::nullopt))
            continue;
        read.copied = true;
        read.last = now;
        read.anticipations = anticipations;
    }
    return kept;
}
