#pragma once

// The host's end: a Unix-domain socket in a private folder of the user's
// runtime directory (mode 0700, random names), a per-run token every client
// must present first, and the user's own uid checked on the peer. Requests
// are answered at once by the handler; the host never waits on a client.
//
// The server runs on one thread (the serving thread: accepting, reading,
// strangers). With an owner loop, the thread that owns the host's state,
// a request is first offered to the state handler on the serving thread,
// which may answer it from a copy of that state (and may leave the owner
// work to do for it, in the connection's order, once the reply has gone);
// what it leaves goes to the request handler on the owner's thread, and the
// reply is written from there. While a connection has requests at the owner, its later requests
// go there too, so an answer never overtakes an earlier request of its own
// connection. The end of a connection reaches the owner after its requests.
//
// Anyone of this user can connect, so a connection that has not shown the
// token (a stranger) costs little: its first frame must be small and come
// soon, only a few strangers are let in at once, a full descriptor table
// pauses accepting instead of spinning, and refusals are logged at a
// bounded rate. Strangers are never answered.

#include "ipc/connection.h"
#include "ipc/refusal_log.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pontis::ipc {

// What a stranger is allowed before it shows the token.
struct StrangerLimits {
    std::size_t at_once { 16 };
    std::chrono::milliseconds token_within { 2000 };
    std::uint32_t first_frame_bytes { 1024 };
    // How long accepting pauses when the process has no descriptor left.
    std::chrono::milliseconds retry_accept_after { 250 };
};

// How work reaches the thread that owns the host's state: tasks run there
// in the order they were posted.
class OwnerLoop {
public:
    using Task = std::function<void()>;
    virtual ~OwnerLoop() = default;
    // Any thread.
    virtual void post(Task) = 0;
    // Runs `task` on the owner's thread each time its loop is about to
    // wait (and so after everything the owner did in that turn), for copies
    // of its state to follow it; an empty task stops that.
    virtual void set_before_waiting(Task) = 0;
};

// A request answered on the serving thread.
struct StateAnswer {
    StateAnswer(Value reply, std::function<void()> then = {})
        : reply(std::move(reply))
        , then(std::move(then))
    { }
    Value reply;
    // Work the request still asks of the owner, posted before the reply is
    // written: the state the reply promised is already in the copy.
    std::function<void()> then;
};

class Server {
public:
    // Never reused within a run, unlike descriptor numbers: work for a
    // connection that has ended cannot reach one that came after it.
    using ClientId = int;
    using RequestHandler = std::function<Value(ClientId, Message const&)>;
    // The answer, or nothing to pass the request on to the request handler.
    using StateHandler = std::function<std::optional<StateAnswer>(ClientId, Message const&)>;
    using ClientEvent = std::function<void(ClientId, int fd)>;
    using Clock = std::chrono::steady_clock;

    // Nothing when the socket cannot be made; `error` says why.
    static std::unique_ptr<Server> listen(std::string* error, StrangerLimits = {});
    ~Server();

    std::string const& socket_path() const { return m_socket_path; }
    std::string const& token() const { return m_token; }
    int listen_fd() const { return m_listen_fd; }

    // Set before the server runs on a thread of its own; without one,
    // everything runs on the server's thread.
    void set_owner_loop(OwnerLoop* loop) { m_owner = loop; }
    OwnerLoop* owner_loop() const { return m_owner; }

    // On the owner's thread (the server's without an owner loop).
    void set_request_handler(RequestHandler handler) { m_on_request = std::move(handler); }
    // On the serving thread; may be set from any thread, and returns only
    // once no call of the previous handler is running.
    void set_state_handler(StateHandler);
    // A client was accepted (on the serving thread) or went away (on the
    // owner's thread, after its requests).
    void set_client_added(ClientEvent handler) { m_on_added = std::move(handler); }
    void set_client_removed(ClientEvent handler) { m_on_removed = std::move(handler); }
    ClientEvent const& client_removed() const { return m_on_removed; }
    // Whether the listening socket should be watched: false while too many
    // strangers wait or no descriptor is left, true again afterwards.
    void set_listening_changed(std::function<void(bool watch)> handler) { m_on_listening = std::move(handler); }
    // The loop should call wake_up() after this delay; a later request
    // replaces an earlier one.
    void set_wake_up_requested(std::function<void(std::chrono::milliseconds)> handler) { m_on_wake_up = std::move(handler); }

    bool is_accepting() const { return m_accepting; }
    // Ends strangers whose time is up, accepts again after a pause, and
    // writes the count of refusals the log left out.
    void wake_up();

    // The listening socket is readable.
    void accept_pending();
    // A client's socket is readable; answers false once it is closed.
    bool client_readable(ClientId);

    // The connections to watch, with the listening socket while accepting
    // (serving thread).
    std::vector<std::pair<ClientId, int>> clients() const;

    // Any thread.
    bool notify(ClientId, MessageName, Value payload);
    void broadcast(MessageName, Value const& payload);
    std::size_t authenticated_clients() const;
    std::size_t strangers() const;

    // Adds an already connected socket as a client (tests).
    ClientId adopt(int fd);

private:
    Server() = default;
    struct Link {
        explicit Link(int fd)
            : connection(fd)
        { }
        Connection connection;
        // Requests handed to the owner and not yet answered.
        std::atomic<int> at_owner { 0 };
    };
    struct Peer {
        std::shared_ptr<Link> link;
        bool authenticated { false };
        Clock::time_point token_deadline {};
    };
    std::shared_ptr<Link> authenticated_link(ClientId) const;
    void hand_to_owner(ClientId, std::shared_ptr<Link>, Message const&);
    void remove(ClientId);
    void refuse(ClientId);
    void note_refusal(std::string const& line);
    void handle(ClientId, Peer&, Message const&);
    void pause_accepting();
    void resume_accepting_if_room();
    void schedule_wake_up(Clock::time_point);

    StrangerLimits m_limits;
    RefusalLog m_refusals;
    bool m_accepting { true };
    std::optional<Clock::time_point> m_retry_accept_at;
    std::optional<Clock::time_point> m_wake_up_at;
    std::function<void(bool)> m_on_listening;
    std::function<void(std::chrono::milliseconds)> m_on_wake_up;

    std::string m_directory;
    std::string m_socket_path;
    std::string m_token;
    int m_listen_fd { -1 };
    ClientId m_next_client { 1 };
    // The serving thread changes the peers under this lock and reads them
    // without; other threads read them under it.
    mutable std::mutex m_peers_lock;
    std::map<ClientId, Peer> m_peers;
    OwnerLoop* m_owner { nullptr };
    std::mutex m_state_lock;
    StateHandler m_on_state;
    RequestHandler m_on_request;
    ClientEvent m_on_added;
    ClientEvent m_on_removed;
};

// Equal texts in time that does not depend on where they differ.
bool constant_time_equal(std::string const&, std::string const&);
std::string random_hex(std::size_t bytes);

}
