#include "ipc/server.h"

#include "foundation/log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pontis::ipc {

std::string random_hex(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    std::size_t filled = 0;
    while (filled < bytes) {
        ssize_t n = getrandom(raw.data() + filled, bytes - filled, 0);
        if (n > 0)
            filled += static_cast<std::size_t>(n);
    }
    static char const digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : raw) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

bool constant_time_equal(std::string const& a, std::string const& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::unique_ptr<Server> Server::listen(std::string* error)
{
    auto fail = [&](std::string why) -> std::unique_ptr<Server> {
        if (error)
            *error = std::move(why) + ": " + std::strerror(errno);
        return nullptr;
    };
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && *runtime ? runtime : std::filesystem::temp_directory_path().string();
    std::unique_ptr<Server> server(new Server);
    server->m_directory = base + "/pontis-" + random_hex(8);
    if (::mkdir(server->m_directory.c_str(), 0700) != 0)
        return fail("cannot make " + server->m_directory);
    server->m_socket_path = server->m_directory + "/" + random_hex(8) + ".sock";
    server->m_token = random_hex(32);

    sockaddr_un address {};
    if (server->m_socket_path.size() >= sizeof address.sun_path)
        return fail("socket path too long");
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, server->m_socket_path.c_str(), server->m_socket_path.size() + 1);
    server->m_listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server->m_listen_fd < 0)
        return fail("cannot make a socket");
    if (::bind(server->m_listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail("cannot bind " + server->m_socket_path);
    ::chmod(server->m_socket_path.c_str(), 0600);
    if (::listen(server->m_listen_fd, 16) != 0)
        return fail("cannot listen");
    return server;
}

Server::~Server()
{
    m_peers.clear();
    if (m_listen_fd >= 0)
        ::close(m_listen_fd);
    if (!m_socket_path.empty())
        ::unlink(m_socket_path.c_str());
    if (!m_directory.empty())
        ::rmdir(m_directory.c_str());
}

void Server::accept_pending()
{
    for (;;) {
        int fd = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Only this user's processes may even present a token.
        ucred credentials {};
        socklen_t length = sizeof credentials;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != ::getuid()) {
            log_line("Refused a connection from another user");
            ::close(fd);
            continue;
        }
        adopt(fd);
    }
}

Server::ClientId Server::adopt(int fd)
{
    m_peers[fd] = Peer { std::make_unique<Connection>(fd), false };
    if (m_on_added)
        m_on_added(fd, fd);
    return fd;
}

bool Server::client_readable(ClientId id)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end())
        return false;
    auto messages = it->second.connection->receive_available();
    for (auto const& message : messages) {
        auto peer = m_peers.find(id);
        if (peer == m_peers.end() || !peer->second.connection->is_open())
            break;
        handle(id, peer->second, message);
    }
    auto peer = m_peers.find(id);
    if (peer == m_peers.end())
        return false;
    if (!peer->second.connection->is_open()) {
        remove(id);
        return false;
    }
    return true;
}

void Server::handle(ClientId id, Peer& peer, Message const& message)
{
    if (message.kind != Kind::Request) {
        remove(id);
        return;
    }
    if (!peer.authenticated) {
        // The first request must present this run's token; anything else ends the connection.
        bool ok = message.name == MessageName::Hello && constant_time_equal(message.payload.member("token").string_or(), m_token);
        if (!ok) {
            log_line("Refused a connection without the host's token");
            remove(id);
            return;
        }
        peer.authenticated = true;
        peer.connection->send({ Kind::Reply, MessageName::Hello, message.id, Dictionary { { "accepted", true } } });
        return;
    }
    Value answer = m_on_request ? m_on_request(id, message) : Value {};
    peer.connection->send({ Kind::Reply, message.name, message.id, std::move(answer) });
}

void Server::remove(ClientId id)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end())
        return;
    int fd = it->second.connection->fd();
    m_peers.erase(it);
    if (m_on_removed)
        m_on_removed(id, fd);
}

bool Server::notify(ClientId id, MessageName name, Value payload)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end() || !it->second.authenticated)
        return false;
    return it->second.connection->send({ Kind::Notice, name, 0, std::move(payload) });
}

void Server::broadcast(MessageName name, Value const& payload)
{
    for (auto& [id, peer] : m_peers) {
        if (peer.authenticated)
            peer.connection->send({ Kind::Notice, name, 0, payload });
    }
}

std::size_t Server::authenticated_clients() const
{
    std::size_t count = 0;
    for (auto const& [id, peer] : m_peers)
        count += peer.authenticated ? 1 : 0;
    return count;
}

}
