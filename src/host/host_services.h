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
// session); only answers that changed are written to the copy. Moves and
// titles of the main window are answered on the serving thread too
// (host/write_ahead) and run on the main loop after.

#include "host/host_objects.h"
#include "host/state_copy.h"
#include "host/write_ahead.h"
#include "remote/operation_tables.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace pontis::shell {
class AppDelegate;
}

namespace pontis::host {

class ClientSession;

class HostServices {
public:
    HostServices(ipc::Server&, shell::AppDelegate&);
    ~HostServices();

    // The object of interface I a request of `session` names by `target`, or null.
    template<typename I>
    using Find = std::function<I*(ClientSession&, std::int64_t target)>;
    template<typename I>
    void serve(Find<I>);

    ipc::Server& server() { return m_server; }
    shell::AppDelegate& delegate() { return m_delegate; }
    HostObjects& objects() { return m_objects; }
    // The connection ended: everything its web process made goes.
    void client_gone(ClientId);
    // Computes the reads of the host's state again (the main thread).
    void copy_state();

private:
    class Service {
    public:
        virtual ~Service() = default;
        virtual Value answer(ClientSession&, std::int64_t target, std::string_view op, Array const& request, std::string& error) = 0;
        virtual void copy_state(ClientSession&, StateCopy&) = 0;
        // The serving thread: the answer to an operation the object answers
        // on any thread, or nothing for any other.
        virtual std::optional<Value> answer_on_any_thread(ClientSession&, std::int64_t target, std::string_view op, Array const& request) = 0;
    };
    template<typename I>
    class ServiceOf;

    Value handle(ClientId, ipc::Message const&);
    std::optional<Value> answer_from_state(ipc::Message const&) const;
    std::optional<Value> answer_on_any_thread(ipc::Message const&) const;
    std::optional<ipc::StateAnswer> answer_on_serving_thread(ClientId, ipc::Message const&);
    ClientSession& session(ClientId);
    void observe_main_window();
    void observe_workspace();

    ipc::Server& m_server;
    shell::AppDelegate& m_delegate;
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
    explicit ServiceOf(Find<I> find);
    Value answer(ClientSession& session, std::int64_t target, std::string_view op, Array const& request, std::string& error) override;
    void copy_state(ClientSession&, StateCopy&) override;
    std::optional<Value> answer_on_any_thread(ClientSession&, std::int64_t target, std::string_view op, Array const& request) override;
    bool has_reads() const { return !m_reads.empty(); }

private:
    struct Read {
        std::string_view op;
        StateCopy::Key key;
        Array request;
        std::optional<Value> last;  // nothing: not answered (no such object yet)
        bool copied { false };
        // The copy's count of anticipations when `last` went in.
        std::uint64_t anticipations { 0 };
    };
    Find<I> m_find;
    remote::Dispatch<I> m_dispatch;
    std::vector<Read> m_reads;
};

template<typename I>
void HostServices::serve(Find<I> find)
{
    auto service = std::make_unique<ServiceOf<I>>(std::move(find));
    if (service->has_reads())
        m_services_with_reads.push_back(service.get());
    m_services[remote::OperationsOf<I>::table.service] = std::move(service);
}

// The services, one file each: windows and their web views, menus and the
// status bar, panels and the pasteboard, desktop services.
void serve_windows(HostServices&);
void serve_menus(HostServices&);
void serve_panels(HostServices&);
void serve_desktop(HostServices&);

}

#include "host/client_session.h"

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
pontis::host::HostServices::ServiceOf<I>::ServiceOf(Find<I> find) : m_find(std::move(find))
{
    std::string service(remote::OperationsOf<I>::table.service);
    for (std::string_view op : m_dispatch.state_reads())
        m_reads.push_back({ op, { service, std::string(op), 0 }, Array { service, std::string(op), 0.0 }, std::nullopt, false });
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
void pontis::host::HostServices::ServiceOf<I>::copy_state(ClientSession& session, StateCopy& into)
{
    for (auto& read : m_reads) {
        std::string error;
        Value result = answer(session, 0, read.op, read.request, error);
        // What has no answer now (no main window yet) goes to the main loop.
        std::optional<Value> now = error.empty() ? std::optional<Value>(std::move(result)) : std::nullopt;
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
}
