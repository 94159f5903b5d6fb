/*
 * Answers requests from web processes and keeps a copy of readable state, so that some need not
 * wait for the main thread. A request goes first to the state handler on the serving thread, which
 * tries the copy, then operations marked for any thread, then an early reply to a write. What it
 * declines goes to handle, which finds the service and the connection's session. The copy is
 * refreshed after requests, on window notices and before the main loop waits. All copying depends
 * on the server having an owner loop at construction.
 */
#include "host/serving/host_services.h"

#include "foundation/log.h"
#include "platform/services.h"
#include "platform/workspace.h"

namespace pontis::host {

HostServices::HostServices(ipc::Server& server, MainWindowSource& main_window)
    : m_server(server)
    , m_main_window(main_window)
    , m_objects([&main_window] { return main_window.window(); }, [&main_window] { return main_window.web_view(); })
{
    serve_windows(*this);
    serve_menus(*this);
    serve_panels(*this);
    serve_desktop(*this);
    m_server.set_request_handler([this](ClientId id, ipc::Message const& message) {
        Value reply = handle(id, message);
        // Before the reply leaves: the connection's next read sees this request's effect.
        copy_state(scope_of(message));
        return reply;
    });
    // The earlier callback is kept so that it still runs, ahead of this one's work, and can be put
    // back by the destructor.
    m_previous_removed = m_server.client_removed();
    m_server.set_client_removed([this](ClientId id, int fd) {
        if (m_previous_removed)
            m_previous_removed(id, fd);
        client_gone(id);
        copy_state();
    });
    observe_main_window();
    observe_workspace();
    // Order counts: copy_state does nothing without m_state_session, and the serving thread gets
    // its handler only after the first copy is made. With no owner loop none of this is set up,
    // and requests go through handle alone.
    if (auto* loop = m_server.owner_loop()) {
        m_state_session = std::make_unique<ClientSession>(*this, 0);
        copy_state();
        // The safety net for state that changes without a request or a notice (focus, layout).
        loop->set_before_waiting([this] { copy_state({ CopyScope::Kind::Turn }); });
        m_server.set_state_handler([this](ClientId id, ipc::Message const& message) { return answer_on_serving_thread(id, message); });
    }
}

HostServices::~HostServices()
{
    // The serving thread's handler goes before the state and the session it reads.
    m_server.set_state_handler(nullptr);
    if (auto* loop = m_server.owner_loop())
        loop->set_before_waiting(nullptr);
    m_state.clear();
    m_state_session.reset();
    m_server.set_request_handler(nullptr);
    m_server.set_client_removed(m_previous_removed);
    // Each session's destructor calls forget on m_objects, so that client's windows are closed
    // here; forget_all then deals with whatever is left.
    m_sessions.clear();
    m_objects.forget_all();
    if (auto window = m_main_window.window(); window && m_window_observer)
        window->remove_observer(m_window_observer);
    if (auto* workspace = platform::get<platform::Workspace>(); workspace && m_workspace_observer)
        workspace->remove_observer(m_workspace_observer);
}

// A session is made on the connection's first request that reaches a known service. The reference
// holds until client_gone erases the entry.
ClientSession& HostServices::session(ClientId client)
{
    auto& slot = m_sessions[client];
    if (!slot)
        slot = std::make_unique<ClientSession>(*this, client);
    return *slot;
}

void HostServices::client_gone(ClientId client)
{
    auto it = m_sessions.find(client);
    if (it == m_sessions.end())
        return;
    m_sessions.erase(it);
    log_format("A web process's connection ended; the host forgot what its pages made (connection %@)", std::to_string(client));
}

// Services are read through m_state_session, so the copy does not depend on which connection
// asked.
void HostServices::copy_state(CopyScope scope)
{
    if (!m_state_session)
        return;
    if (auto window = m_main_window.window())
        m_state.set_move_screens(window->screens_moves_fit());
    for (auto* service : m_services_with_reads)
        service->copy_state(*m_state_session, m_state, scope);
}

// What a request may have changed: its service's objects, its target's
// own; a request without a service changes nothing.
HostServices::CopyScope HostServices::scope_of(ipc::Message const& message)
{
    CopyScope scope { CopyScope::Kind::Request };
    if (message.name != ipc::MessageName::Call || !message.payload.is_array())
        return scope;
    auto const& request = message.payload.as_array();
    if (request.empty() || !request[0].is_string())
        return scope;
    scope.service = request[0].as_string();
    remote::NoObjects none;
    // A target that is missing or not an integer becomes -1, replacing anything take may have
    // written: ["A", "b"] gives service A and target -1.
    if (request.size() < 3 || !remote::Wire<std::int64_t>::take(request[2], scope.target, none))
        scope.target = -1;
    return scope;
}

// On the serving thread: only a read without arguments, as the copy has it.
std::optional<Value> HostServices::answer_from_state(ipc::Message const& message) const
{
    if (message.name != ipc::MessageName::Call || !message.payload.is_array())
        return std::nullopt;
    auto const& request = message.payload.as_array();
    std::int64_t target = 0;
    remote::NoObjects none;
    // Exactly three parts means no arguments; a request with a fourth is left to the later steps.
    if (request.size() != 3 || !request[0].is_string() || !request[1].is_string()
        || !remote::Wire<std::int64_t>::take(request[2], target, none))
        return std::nullopt;
    return m_state.answer(request[0].as_string(), request[1].as_string(), target);
}

// Returns nullopt when none of the three ways fits, which leaves the request to the main thread. A
// held write is answered at once with an empty result, and the attached work carries it out later.
std::optional<ipc::StateAnswer> HostServices::answer_on_serving_thread(ClientId client, ipc::Message const& message)
{
    if (auto reply = answer_from_state(message))
        return ipc::StateAnswer(std::move(*reply));
    if (auto reply = answer_on_any_thread(message))
        return ipc::StateAnswer(std::move(*reply));
    auto held = m_ahead.anticipate(message);
    if (!held)
        return std::nullopt;
    return ipc::StateAnswer(
        Dictionary { { "result", Value {} } }, [this, alive = std::weak_ptr<bool>(m_alive), client, message, key = std::move(*held)] {
            // The main thread: the services may have gone while this waited.
            if (!alive.lock())
                return;
            // Answered already: what the write says now goes to the log alone.
            handle(client, message);
            // The key from anticipate is settled only once handle has run the write, and the state
            // is then copied afresh.
            m_state.settle(key);
            copy_state();
        });
}

// The serving thread: a service's objects are found there as for no
// connection, so only services whose objects are the host's own (not a
// connection's) mark operations for any thread.
std::optional<Value> HostServices::answer_on_any_thread(ipc::Message const& message) const
{
    if (message.name != ipc::MessageName::Call || !message.payload.is_array())
        return std::nullopt;
    auto const& request = message.payload.as_array();
    std::int64_t target = 0;
    remote::NoObjects none;
    if (request.size() < 3 || !request[0].is_string() || !request[1].is_string()
        || !remote::Wire<std::int64_t>::take(request[2], target, none))
        return std::nullopt;
    auto service = m_services.find(request[0].as_string());
    if (service == m_services.end())
        return std::nullopt;
    // The whole request is passed on, so the operation can read its arguments from index 3.
    return service->second->answer_on_any_thread(*m_state_session, target, request[1].as_string(), request);
}

// A request is [service, operation, target, arguments...]; anything else,
// or arguments that do not fit, gets an error reply.
Value HostServices::handle(ClientId client, ipc::Message const& message)
{
    auto const* request = message.payload.is_array() ? &message.payload.as_array() : nullptr;
    // A non-empty error is the sign of failure, whatever value the service returns. An unknown
    // service A with operation b gets "A.b: no such service"; a malformed request gets "?: not a
    // request".
    std::string error;
    std::string what = "?";
    std::int64_t target = 0;
    remote::NoObjects none;
    if (message.name != ipc::MessageName::Call || !request || request->size() < 3 || !(*request)[0].is_string()
        || !(*request)[1].is_string() || !remote::Wire<std::int64_t>::take((*request)[2], target, none)) {
        error = "not a request";
    } else {
        what = (*request)[0].as_string() + "." + (*request)[1].as_string();
        auto service = m_services.find((*request)[0].as_string());
        if (service == m_services.end())
            error = "no such service";
        else if (Value result = service->second->answer(session(client), target, (*request)[1].as_string(), *request, error);
                 error.empty()) {
            // Reached only after success, so a refused operation is not reported to the service as
            // answered.
            service->second->answered(target, (*request)[1].as_string());
            return Dictionary { { "result", std::move(result) } };
        }
    }
    log_format("Refused host request %@: %@", what, error);
    return Dictionary { { "error", what + ": " + error } };
}

void HostServices::observe_main_window()
{
    auto window = m_main_window.window();
    if (!window)
        return;
    m_window_observer = window->add_observer([this](platform::WindowNotice notice, platform::Window&) {
        // A page that reads the window on this notice reads it as it is now.
        copy_state({ CopyScope::Kind::Turn });
        // 0 stands for the main window, the same id ClientObjects::put gives it.
        m_server.broadcast(ipc::MessageName::WindowNotice, remote::window_notice_payload({ 0, notice }));
    });
}

void HostServices::observe_workspace()
{
    auto* workspace = platform::get<platform::Workspace>();
    if (!workspace)
        return;
    // The id is kept for the destructor, because the lambda holds this and must not be called
    // after it is gone.
    m_workspace_observer
        = workspace->add_observer([this](platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& app) {
              m_server.broadcast(ipc::MessageName::ServiceNotice,
                  remote::notice_payload(remote::service_notices, remote::WorkspaceChange { notice, app }));
          });
}

}
