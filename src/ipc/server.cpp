/*
 * Creates the socket in its folder, admits peers and routes their requests. An accepted descriptor
 * becomes a Peer through adopt; client_readable feeds its messages to handle, which checks the
 * token first and later answers from the state handler or through the request handler. m_peers
 * ties this together, and its lock is released before anything is sent or an event handler runs.
 * One wake-up time serves token deadlines, accept retries and log summaries alike.
 */
#include "ipc/server.h"

#include "foundation/log.h"

#include <algorithm>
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
#include <vector>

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
    // Unsigned, so the shift stays within 0 to 15. Each byte gives two digits, 0xAF becoming 'a'
    // then 'f'; the token's 32 bytes make 64 characters.
    for (unsigned char c : raw) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

// Differences are gathered over the whole length instead of stopping at the first one. Only
// unequal lengths return early, and the token's length is fixed at 64 anyway.
bool constant_time_equal(std::string const& a, std::string const& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::unique_ptr<Server> Server::listen(std::string* error, StrangerLimits limits)
{
    auto fail = [&](std::string why) -> std::unique_ptr<Server> {
        if (error)
            *error = std::move(why) + ": " + std::strerror(errno);
        return nullptr;
    };
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && *runtime ? runtime : std::filesystem::temp_directory_path().string();
    std::unique_ptr<Server> server(new Server);
    server->m_limits = limits;
    server->m_directory = base + "/pontis-" + random_hex(8);
    if (::mkdir(server->m_directory.c_str(), 0700) != 0)
        return fail("cannot make " + server->m_directory);
    server->m_socket_path = server->m_directory + "/" + random_hex(8) + ".sock";
    server->m_token = random_hex(32);

    sockaddr_un address {};
    // The terminating null is copied as well: where sun_path holds 108 bytes, as on Linux, 107
    // characters is the longest path that fits.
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

// The removed handler is not called for peers still connected. The socket file goes before its
// folder, since rmdir only removes an empty one. Tasks at the owner hold a bare pointer to this
// server, so none may run after this.
Server::~Server()
{
    {
        std::lock_guard lock(m_peers_lock);
        m_peers.clear();
    }
    if (m_listen_fd >= 0)
        ::close(m_listen_fd);
    if (!m_socket_path.empty())
        ::unlink(m_socket_path.c_str());
    if (!m_directory.empty())
        ::rmdir(m_directory.c_str());
}

void Server::accept_pending()
{
    while (m_accepting) {
        if (strangers() >= m_limits.at_once) {
            // The backlog holds whoever comes next until a stranger leaves.
            pause_accepting();
            return;
        }
        int fd = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The connection stays in the backlog and the socket stays
                // readable: watching it now would only spin.
                note_refusal(format("Cannot accept a connection (%@); trying again shortly", { std::strerror(errno) }));
                // Set before the pause: while it stands, resume_accepting_if_room does nothing,
                // even if a stranger leaves in the meantime.
                m_retry_accept_at = Clock::now() + m_limits.retry_accept_after;
                pause_accepting();
                schedule_wake_up(*m_retry_accept_at);
            }
            return;
        }
        // Only this user's processes may even present a token.
        ucred credentials {};
        socklen_t length = sizeof credentials;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != ::getuid()) {
            note_refusal("Refused a connection from another user");
            ::close(fd);
            continue;
        }
        adopt(fd);
    }
}

// Lists the descriptor as a stranger, with the small frame limit and a deadline that wake_up
// enforces. The lock is released before the added handler runs, so that handler may call
// strangers(), which takes it again.
Server::ClientId Server::adopt(int fd)
{
    auto link = std::make_shared<Link>(fd);
    link->connection.set_frame_limit(m_limits.first_frame_bytes);
    auto deadline = Clock::now() + m_limits.token_within;
    ClientId id = m_next_client++;
    {
        std::lock_guard lock(m_peers_lock);
        m_peers[id] = Peer { std::move(link), false, deadline };
    }
    schedule_wake_up(deadline);
    if (m_on_added)
        m_on_added(id, fd);
    return id;
}

std::vector<std::pair<Server::ClientId, int>> Server::clients() const
{
    std::vector<std::pair<ClientId, int>> out;
    out.reserve(m_peers.size());
    for (auto const& [id, peer] : m_peers)
        out.emplace_back(id, peer.link->connection.fd());
    return out;
}

// handle holds m_state_lock while the handler runs, so this waits for a running call to end. A
// state handler must not call it itself, as the lock is not recursive.
void Server::set_state_handler(StateHandler handler)
{
    std::lock_guard lock(m_state_lock);
    m_on_state = std::move(handler);
}

bool Server::client_readable(ClientId id)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end())
        return false;
    auto messages = it->second.link->connection.receive_available();
    for (auto const& message : messages) {
        // Looked up again for each message, since handling the previous one may have removed the
        // peer and a kept iterator would dangle.
        auto peer = m_peers.find(id);
        if (peer == m_peers.end() || !peer->second.link->connection.is_open())
            break;
        handle(id, peer->second, message);
    }
    auto peer = m_peers.find(id);
    if (peer == m_peers.end())
        return false;
    if (!peer->second.link->connection.is_open()) {
        if (peer->second.authenticated)
            remove(id);
        else
            refuse(id);
        return false;
    }
    return true;
}

// refuse and remove erase the map entry that peer refers to, so each path returns right after them
// without touching it.
void Server::handle(ClientId id, Peer& peer, Message const& message)
{
    if (!peer.authenticated) {
        // The first request must present this run's token; anything else ends the connection.
        bool ok = message.kind == Kind::Request && message.name == MessageName::Hello
            && constant_time_equal(message.payload.member("token").string_or(), m_token);
        if (!ok) {
            refuse(id);
            return;
        }
        {
            std::lock_guard lock(m_peers_lock);
            peer.authenticated = true;
        }
        peer.link->connection.set_frame_limit(max_message_size);
        peer.link->connection.send({ Kind::Reply, MessageName::Hello, message.id, Dictionary { { "accepted", true } } });
        resume_accepting_if_room();
        return;
    }
    if (message.kind != Kind::Request) {
        remove(id);
        return;
    }
    if (!m_owner) {
        Value answer = m_on_request ? m_on_request(id, message) : Value {};
        peer.link->connection.send({ Kind::Reply, message.name, message.id, std::move(answer) });
        return;
    }
    // Only this thread raises the counter, so a zero read here stays zero while the request is
    // dealt with. If request A is still at the owner the count is 1, and B follows it there even
    // when the state handler could answer.
    if (peer.link->at_owner.load() == 0) {
        std::optional<StateAnswer> answer;
        {
            std::lock_guard lock(m_state_lock);
            if (m_on_state)
                answer = m_on_state(id, message);
        }
        if (answer) {
            // Behind every earlier request of the connection, as a request at
            // the owner would be; later ones need not wait for it.
            if (answer->then)
                m_owner->post(std::move(answer->then));
            peer.link->connection.send({ Kind::Reply, message.name, message.id, std::move(answer->reply) });
            return;
        }
    }
    hand_to_owner(id, peer.link, message);
}

// The task holds its own copy of the message and a share in the link, so both outlast the caller
// and a removal of the peer. The count goes up before posting, so the task's decrement cannot come
// first.
void Server::hand_to_owner(ClientId id, std::shared_ptr<Link> link, Message const& message)
{
    ++link->at_owner;
    m_owner->post([this, id, link = std::move(link), message] {
        Value answer = m_on_request ? m_on_request(id, message) : Value {};
        link->connection.send({ Kind::Reply, message.name, message.id, std::move(answer) });
        // Only now may a later request of this connection be answered on
        // the serving thread: it sees what this one did.
        --link->at_owner;
    });
}

void Server::refuse(ClientId id)
{
    note_refusal("Refused a connection without the host's token");
    remove(id);
}

// With the default allowance of 4, six refusals in one second log four lines and leave 2 counted.
// flush then names the end of that second, and the wake-up gets the summary written even if no
// further refusal comes.
void Server::note_refusal(std::string const& line)
{
    auto now = Clock::now();
    m_refusals.refuse(line, now);
    if (auto summary_at = m_refusals.flush(now))
        schedule_wake_up(*summary_at);
}

// An id already gone is ignored. The entry leaves m_peers before the connection closes, so notify
// and broadcast no longer find it. The removed event is posted behind requests already at the
// owner, with the descriptor number read before the close.
void Server::remove(ClientId id)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end())
        return;
    std::shared_ptr<Link> link = it->second.link;
    int fd = link->connection.fd();
    {
        std::lock_guard lock(m_peers_lock);
        m_peers.erase(it);
    }
    // Replies still on their way at the owner find the connection closed.
    link->connection.close();
    if (m_owner) {
        m_owner->post([this, id, fd] {
            if (m_on_removed)
                m_on_removed(id, fd);
        });
    } else if (m_on_removed) {
        m_on_removed(id, fd);
    }
    resume_accepting_if_room();
}

void Server::pause_accepting()
{
    if (!m_accepting)
        return;
    m_accepting = false;
    if (m_on_listening)
        m_on_listening(false);
}

void Server::resume_accepting_if_room()
{
    if (m_accepting || m_retry_accept_at || strangers() >= m_limits.at_once)
        return;
    m_accepting = true;
    if (m_on_listening)
        m_on_listening(true);
}

// Keeps only the earliest time; a later one can be dropped because wake_up works out the next one
// itself when it runs.
void Server::schedule_wake_up(Clock::time_point when)
{
    if (m_wake_up_at && *m_wake_up_at <= when)
        return;
    m_wake_up_at = when;
    // Rounded up, so the wake-up does not come just before its time: 1.2 ms becomes 2 ms. A time
    // already past gives zero.
    if (m_on_wake_up)
        m_on_wake_up(std::chrono::ceil<std::chrono::milliseconds>(std::max(when - Clock::now(), Clock::duration::zero())));
}

void Server::wake_up()
{
    auto now = Clock::now();
    // Cleared first, or schedule_wake_up would take this spent time for an earlier pending one and
    // drop the new ones.
    m_wake_up_at.reset();
    // Collected first, because refuse erases from m_peers and would break the iteration.
    std::vector<ClientId> late;
    for (auto const& [id, peer] : m_peers) {
        if (!peer.authenticated && peer.token_deadline <= now)
            late.push_back(id);
    }
    for (ClientId id : late)
        refuse(id);
    if (m_retry_accept_at && *m_retry_accept_at <= now) {
        m_retry_accept_at.reset();
        resume_accepting_if_room();
    }
    // The next wake-up is the earliest of three: a log summary in 700 ms, a token deadline in 1500
    // ms and a retry in 250 ms give 250 ms.
    std::optional<Clock::time_point> next = m_refusals.flush(now);
    auto sooner = [&](Clock::time_point t) {
        if (!next || t < *next)
            next = t;
    };
    for (auto const& [id, peer] : m_peers) {
        if (!peer.authenticated)
            sooner(peer.token_deadline);
    }
    if (m_retry_accept_at)
        sooner(*m_retry_accept_at);
    if (next)
        schedule_wake_up(*next);
}

// Hands out a share in the link, so the send happens outside the lock and a slow peer does not
// hold up changes to the others.
std::shared_ptr<Server::Link> Server::authenticated_link(ClientId id) const
{
    std::lock_guard lock(m_peers_lock);
    auto it = m_peers.find(id);
    return it == m_peers.end() || !it->second.authenticated ? nullptr : it->second.link;
}

bool Server::notify(ClientId id, MessageName name, Value payload)
{
    auto link = authenticated_link(id);
    return link && link->connection.send({ Kind::Notice, name, 0, std::move(payload) });
}

void Server::broadcast(MessageName name, Value const& payload)
{
    std::vector<std::shared_ptr<Link>> links;
    {
        std::lock_guard lock(m_peers_lock);
        for (auto const& [id, peer] : m_peers) {
            if (peer.authenticated)
                links.push_back(peer.link);
        }
    }
    if (links.empty())
        return;
    Message notice { Kind::Notice, name, 0, payload };
    for (auto const& link : links)
        link->connection.send(notice);
}

std::size_t Server::strangers() const
{
    std::lock_guard lock(m_peers_lock);
    std::size_t count = 0;
    for (auto const& [id, peer] : m_peers)
        count += peer.authenticated ? 0 : 1;
    return count;
}

std::size_t Server::authenticated_clients() const
{
    std::lock_guard lock(m_peers_lock);
    std::size_t count = 0;
    for (auto const& [id, peer] : m_peers)
        count += peer.authenticated ? 1 : 0;
    return count;
}

}
