#pragma once

// The web process's end of the host socket. Requests block until their
// reply arrives; notices that arrive meanwhile are queued and handed out
// later from the main loop, never inside the call. At end-of-file every
// call ends at once with an empty answer.

#include "ipc/connection.h"

#include <functional>
#include <memory>
#include <string>

namespace pontis::ipc {

class Client {
public:
    using NoticeHandler = std::function<void(Message const&)>;
    // Runs `dispatch` later on the main loop (the main queue in the app).
    using Defer = std::function<void(std::function<void()>)>;

    // Connects and presents the token; nothing when the host is not there
    // or refuses (`error` says why).
    static std::unique_ptr<Client> connect(std::string const& socket_path, std::string const& token, std::string* error);
    // For tests: an already connected socket.
    static std::unique_ptr<Client> adopt(int fd, std::string const& token, std::string* error);

    Value request(MessageName, Value payload);
    bool is_connected() const { return m_connection.is_open(); }
    int fd() const { return m_connection.fd(); }

    void set_notice_handler(NoticeHandler handler) { m_on_notice = std::move(handler); }
    void set_defer(Defer defer) { m_defer = std::move(defer); }
    // The socket is readable outside a request: read and hand out notices.
    void pump();

private:
    explicit Client(int fd)
        : m_connection(fd)
    { }
    bool handshake(std::string const& token, std::string* error);
    void queue_notice(Message);
    void dispatch_queued();

    Connection m_connection;
    std::uint64_t m_next_id { 1 };
    NoticeHandler m_on_notice;
    Defer m_defer;
    std::deque<Message> m_queued;
    bool m_dispatch_scheduled { false };
    int m_depth { 0 };
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

}
