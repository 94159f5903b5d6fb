#pragma once

// The host's end: a Unix-domain socket in a private folder of the user's
// runtime directory (mode 0700, random names), a per-run token every client
// must present first, and the user's own uid checked on the peer. Requests
// are answered at once by the handler; the host never waits on a client.

#include "ipc/connection.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pontis::ipc {

class Server {
public:
    using ClientId = int;
    using RequestHandler = std::function<Value(ClientId, Message const&)>;
    using ClientEvent = std::function<void(ClientId, int fd)>;

    // Nothing when the socket cannot be made; `error` says why.
    static std::unique_ptr<Server> listen(std::string* error);
    ~Server();

    std::string const& socket_path() const { return m_socket_path; }
    std::string const& token() const { return m_token; }
    int listen_fd() const { return m_listen_fd; }

    void set_request_handler(RequestHandler handler) { m_on_request = std::move(handler); }
    // A client was accepted (watch its fd) or went away (stop watching).
    void set_client_added(ClientEvent handler) { m_on_added = std::move(handler); }
    void set_client_removed(ClientEvent handler) { m_on_removed = std::move(handler); }
    ClientEvent const& client_removed() const { return m_on_removed; }

    // The listening socket is readable.
    void accept_pending();
    // A client's socket is readable; answers false once it is closed.
    bool client_readable(ClientId);

    bool notify(ClientId, MessageName, Value payload);
    void broadcast(MessageName, Value const& payload);
    std::size_t authenticated_clients() const;

    // Adds an already connected socket as a client (tests).
    ClientId adopt(int fd);

private:
    Server() = default;
    struct Peer {
        std::unique_ptr<Connection> connection;
        bool authenticated { false };
    };
    void remove(ClientId);
    void handle(ClientId, Peer&, Message const&);

    std::string m_directory;
    std::string m_socket_path;
    std::string m_token;
    int m_listen_fd { -1 };
    std::map<ClientId, Peer> m_peers;
    RequestHandler m_on_request;
    ClientEvent m_on_added;
    ClientEvent m_on_removed;
};

// Equal texts in time that does not depend on where they differ.
bool constant_time_equal(std::string const&, std::string const&);
std::string random_hex(std::size_t bytes);

}
