/*
 * Matches replies to blocking requests by id and sets notices aside in m_queued until they can be
 * handed to the handler. A connection is usable only after the token handshake, which is itself an
 * ordinary request. m_depth counts the requests now waiting, and pump() holds notices back while
 * it is above zero.
 */
#include "ipc/client.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pontis::ipc {

std::unique_ptr<Client> Client::connect(std::string const& socket_path, std::string const& token, std::string* error)
{
    sockaddr_un address {};
    // The terminating zero needs a byte too: where sun_path has 108 bytes, the longest path
    // accepted is 107 characters.
    if (socket_path.size() >= sizeof address.sun_path) {
        if (error)
            *error = "socket path too long";
        return nullptr;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (error)
            *error = std::string("cannot connect to the host: ") + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    return adopt(fd, token, error);
}

std::unique_ptr<Client> Client::adopt(int fd, std::string const& token, std::string* error)
{
    // The client owns the descriptor from here, so a failed handshake closes it as the client is
    // destroyed.
    std::unique_ptr<Client> client(new Client(fd));
    if (!client->handshake(token, error))
        return nullptr;
    return client;
}

bool Client::handshake(std::string const& token, std::string* error)
{
    Value answer = request(MessageName::Hello, Dictionary { { "token", token } });
    if (answer.member("accepted") == Value(true))
        return true;
    if (error)
        *error = "the host refused the connection";
    return false;
}

Value Client::request(MessageName name, Value payload)
{
    // An id is used up even when sending fails, so a late reply can't match a newer request.
    std::uint64_t id = m_next_id++;
    if (!m_connection.send({ Kind::Request, name, id, std::move(payload) }))
        return {};
    ++m_depth;
    Value answer;
    for (;;) {
        auto message = m_connection.receive();
        if (!message)
            break; // the host is gone: the call ends now
        if (message->kind == Kind::Reply && message->id == id) {
            answer = std::move(message->payload);
            break;
        }
        if (message->kind == Kind::Notice)
            queue_notice(std::move(*message));
        // A reply to a request that gave up is dropped.
    }
    --m_depth;
    return answer;
}

void Client::queue_notice(Message notice)
{
    m_queued.push_back(std::move(notice));
    // One dispatch empties the whole queue: three notices arriving during one request schedule it
    // once.
    if (m_dispatch_scheduled)
        return;
    m_dispatch_scheduled = true;
    if (!m_defer) {
        m_dispatch_scheduled = false;
        if (m_depth == 0)
            dispatch_queued();
        return;
    }
    // The deferred call may run after the client is gone; m_alive dies with the client, so the
    // weak pointer must be tried before any member is touched.
    m_defer([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            dispatch_queued();
    });
}

void Client::dispatch_queued()
{
    m_dispatch_scheduled = false;
    while (!m_queued.empty()) {
        Message notice = std::move(m_queued.front());
        // Removed before the handler runs, so a handler that makes a request finds the queue
        // consistent and may add to it.
        m_queued.pop_front();
        if (m_on_notice)
            m_on_notice(notice);
    }
}

void Client::pump()
{
    for (auto& message : m_connection.receive_available()) {
        if (message.kind == Kind::Notice)
            m_queued.push_back(std::move(message));
    }
    if (m_depth == 0)
        dispatch_queued();
}

}
