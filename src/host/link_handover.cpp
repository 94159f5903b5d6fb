/*
 * Passes the links of a later start to the shell that already runs for the same bundle, over a
 * Unix socket. claim takes a file lock and claim_locked then either connects, which gives an
 * object for hand_over, or binds and listens, which gives one whose GLib watch calls accept_one.
 * An accepted peer becomes a Connection that gathers bytes until end of stream, a limit or the
 * timeout, and reports once to finished, which parses, answers and calls the handler. The
 * listening side needs the default GLib main loop to run; hand_over blocks its caller instead.
 */
#include "host/link_handover.h"

#include "foundation/log.h"

#include <glib-unix.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pontis::host {

namespace {

// A link is a URL; a start hands over a few.
constexpr std::size_t MaximumLinkSize = 64 * 1024;
// With the size limit this caps what one connection may buffer: 64 links of 65536 bytes, each with
// a 4-byte prefix, make 4194560 bytes.
constexpr std::size_t MaximumLinks = 64;
constexpr int AnswerTimeoutMs = 5000;
constexpr guint ConnectionTimeoutSeconds = 5;

// An empty variable counts as unset. Both the socket folder and the session bus check start from
// this path.
std::string runtime_folder()
{
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? runtime : std::filesystem::temp_directory_path().string();
}

// The folder of the link sockets: made 0700, or taken only if it is a real
// folder of this user that nobody else may enter.
bool ensure_private_folder(std::string const& path, std::string* error)
{
    // An existing entry is accepted here because the checks below decide whether it may be used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info { };
    // lstat does not follow a symbolic link, so a link at this path fails the folder test. The
    // mask finds group and other bits: 0700 & 077 is 0 and passes, 0750 & 077 is 050 and fails.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        *error = path + " is not a private folder of this user";
        return false;
    }
    return true;
}

// A short identifier of plain characters stays readable: "org.example.notes" gives
// "org.example.notes.sock". Others, such as "a/b", become 32 hex digits of a checksum, which keeps
// slashes out of the path and bounds its length.
std::string socket_name(std::string const& identifier)
{
    bool plain = !identifier.empty() && identifier.size() <= 64 && std::all_of(identifier.begin(), identifier.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    }) && identifier.front() != '.';
    if (plain)
        return identifier + ".sock";
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, identifier.c_str(), -1);
    std::string name = std::string(digest).substr(0, 32) + ".sock";
    g_free(digest);
    return name;
}

// The kernel supplies these credentials, so the check does not depend on anything the peer sends.
// Both accept_one and claim_locked use it.
bool peer_is_this_user(int fd)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::getuid();
}

bool fill_address(sockaddr_un& address, std::string const& path)
{
    // The terminator needs a place too: with the 108 bytes Linux gives sun_path, a path of 107
    // bytes fits and one of 108 is refused.
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool write_all(int fd, char const* data, std::size_t size)
{
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has
        // closed into an error return instead of a SIGPIPE that would end the process.
        ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The links in `bytes`, or nothing when they break the rules.
std::optional<std::vector<std::string>> parse_links(std::string const& bytes)
{
    std::vector<std::string> links;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // One broken record rejects the whole message, as does a 65th link; the links read before
        // it are not used.
        if (bytes.size() - at < 4 || links.size() == MaximumLinks)
            return std::nullopt;
        auto const* p = reinterpret_cast<unsigned char const*>(bytes.data() + at);
        // Most significant byte first: 00 00 01 02 is 258. Widening before the shift keeps the top
        // byte out of an int's sign bit.
        std::size_t length = std::size_t(p[0]) << 24 | std::size_t(p[1]) << 16 | std::size_t(p[2]) << 8 | p[3];
        at += 4;
        // Comparing with the bytes left, rather than adding length to the position, leaves no sum
        // that could overflow.
        if (length > MaximumLinkSize || bytes.size() - at < length)
            return std::nullopt;
        links.push_back(bytes.substr(at, length));
        at += length;
    }
    return links;
}

}

// One later start talking to the first shell.
struct LinkHandover::Connection {
    // Not owned: the LinkHandover holds its connections in m_connections and clears them in its
    // destructor.
    LinkHandover* owner { nullptr };
    int fd { -1 };
    // Zero means there is no source to remove. A callback that ends its own source must zero the
    // id before the Connection is destroyed.
    guint watch { 0 };
    guint timeout { 0 };
    std::string bytes;

    ~Connection()
    {
        if (watch)
            g_source_remove(watch);
        if (timeout)
            g_source_remove(timeout);
        if (fd >= 0)
            ::close(fd);
    }

    // Reads until the non-blocking socket is empty, then waits for the next wake-up. Only a return
    // of 0, the peer's end of stream, counts as complete; a read error drops what was gathered.
    static gboolean on_readable(gint, GIOCondition, gpointer data)
    {
        auto* self = static_cast<Connection*>(data);
        char chunk[4096];
        while (true) {
            ssize_t got = ::recv(self->fd, chunk, sizeof chunk, 0);
            if (got > 0) {
                self->bytes.append(chunk, static_cast<std::size_t>(got));
                if (self->bytes.size() > MaximumLinks * (MaximumLinkSize + 4)) {
                    // finished destroys this Connection, and its destructor would remove the
                    // source a second time if the id were still set. After that call nothing may
                    // touch self; only the return is left.
                    self->watch = 0;
                    self->owner->finished(self, false);
                    return G_SOURCE_REMOVE;
                }
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return G_SOURCE_CONTINUE;
            self->watch = 0;
            self->owner->finished(self, got == 0);
            return G_SOURCE_REMOVE;
        }
    }

    // The time runs from the accept and is not renewed by arriving bytes, so a slow but active
    // sender is cut off as well.
    static gboolean on_timeout(gpointer data)
    {
        auto* self = static_cast<Connection*>(data);
        self->timeout = 0;
        self->owner->finished(self, false);
        return G_SOURCE_REMOVE;
    }
};

bool LinkHandover::session_bus_available()
{
    char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    // GLib's default when the variable is unset.
    struct stat info { };
    return ::stat((runtime_folder() + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

LinkHandover::LinkHandover(int fd, std::string path, bool first)
    : m_fd(fd)
    , m_path(std::move(path))
    , m_first(first)
{ }

LinkHandover::~LinkHandover()
{
    m_connections.clear();
    if (m_watch)
        g_source_remove(m_watch);
    if (m_fd >= 0)
        ::close(m_fd);
    // Only the listener owns the socket file. A later start has the same path, and unlinking it
    // there would hide the running shell from further starts.
    if (m_first)
        ::unlink(m_path.c_str());
}

std::unique_ptr<LinkHandover> LinkHandover::claim(std::string const& identifier, std::string* error)
{
    std::string reason;
    std::string folder = runtime_folder() + "/pontis-links";
    if (!ensure_private_folder(folder, &reason)) {
        *error = reason;
        return nullptr;
    }
    std::string path = folder + "/" + socket_name(identifier);
    sockaddr_un address {};
    if (!fill_address(address, path)) {
        *error = "socket path too long: " + path;
        return nullptr;
    }
    // Two starts at the same moment: one at a time decides, so a live
    // socket is never taken for a stale one.
    int lock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // flock waits here while another start of the same bundle decides.
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        *error = "cannot lock " + path + ".lock: " + std::strerror(errno);
        if (lock >= 0)
            ::close(lock);
        return nullptr;
    }
    // The lock covers the whole connect, bind and listen sequence; closing the descriptor releases
    // it on success and failure alike.
    auto handover = claim_locked(path, address, error);
    ::close(lock);
    return handover;
}

std::unique_ptr<LinkHandover> LinkHandover::claim_locked(std::string const& path, sockaddr_un const& address, std::string* error)
{
    // Twice at most: a socket left by a shell that ended is removed once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        // A successful connect means a listener exists, even if it has not yet accepted. This
        // socket stays blocking, as write_all has no handling for a full non-blocking one.
        if (::connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0) {
            if (peer_is_this_user(fd))
                return std::unique_ptr<LinkHandover>(new LinkHandover(fd, path, false));
            ::close(fd);
            *error = path + " belongs to another user";
            return nullptr;
        }
        ::close(fd);
        // The listener is non-blocking so that accept4 cannot stall the main loop when a waiting
        // peer has already gone.
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            break;
        if (::bind(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0) {
            ::chmod(path.c_str(), 0600);
            if (::listen(fd, 8) != 0) {
                ::close(fd);
                break;
            }
            auto handover = std::unique_ptr<LinkHandover>(new LinkHandover(fd, path, true));
            handover->m_watch = g_unix_fd_add(fd, G_IO_IN, on_incoming, handover.get());
            return handover;
        }
        // Saved before close, which may change errno.
        bool in_use = errno == EADDRINUSE;
        ::close(fd);
        if (!in_use)
            break;
        // Nobody answered at that address: what is left of an ended shell.
        ::unlink(path.c_str());
    }
    *error = "cannot listen on " + path + ": " + std::strerror(errno);
    return nullptr;
}

void LinkHandover::set_handler(Handler handler)
{
    m_handler = std::move(handler);
}

gboolean LinkHandover::on_incoming(gint, GIOCondition, gpointer data)
{
    static_cast<LinkHandover*>(data)->accept_one();
    return G_SOURCE_CONTINUE;
}

void LinkHandover::accept_one()
{
    // One peer is taken per wake-up; the watch fires again while more are waiting.
    int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    if (!peer_is_this_user(fd)) {
        log_line("Link handover: refused a connection of another user");
        ::close(fd);
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->owner = this;
    connection->fd = fd;
    // The sources keep a raw pointer. It stays valid when m_connections grows, because only the
    // unique_ptr moves, not the Connection.
    connection->watch
        = g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), Connection::on_readable, connection.get());
    connection->timeout = g_timeout_add_seconds(ConnectionTimeoutSeconds, Connection::on_timeout, connection.get());
    m_connections.push_back(std::move(connection));
}

void LinkHandover::finished(Connection* connection, bool complete)
{
    std::optional<std::vector<std::string>> links;
    if (complete)
        links = parse_links(connection->bytes);
    if (links) {
        // The answer goes out before the erase below, which closes the descriptor. The parsed
        // links are copies and outlive the connection.
        char taken = 'k';
        write_all(connection->fd, &taken, 1);
    } else {
        log_line("Link handover: dropped a start's links that broke the rules or came too slowly");
    }
    // Removed before the links are handled: a handler may run a nested loop.
    std::erase_if(m_connections, [connection](auto const& c) { return c.get() == connection; });
    if (links && m_handler)
        m_handler(*links);
}

bool LinkHandover::hand_over(std::vector<std::string> const& links)
{
    if (m_first || m_fd < 0)
        return false;
    std::string bytes;
    for (auto const& link : links) {
        if (link.size() > MaximumLinkSize)
            continue;
        // A link of 300 bytes gets the prefix 00 00 01 2C, which parse_links reads back.
        unsigned char length[4] = { static_cast<unsigned char>(link.size() >> 24), static_cast<unsigned char>(link.size() >> 16),
            static_cast<unsigned char>(link.size() >> 8), static_cast<unsigned char>(link.size()) };
        bytes.append(reinterpret_cast<char const*>(length), 4);
        bytes += link;
    }
    // Closing only the sending side gives the first shell its end of stream and leaves this side
    // open for the answer.
    if (!write_all(m_fd, bytes.data(), bytes.size()) || ::shutdown(m_fd, SHUT_WR) != 0)
        return false;
    pollfd answer { m_fd, POLLIN, 0 };
    char taken = 0;
    // If the first shell rejects the links it closes without answering; recv then returns 0 and
    // the result is false.
    return ::poll(&answer, 1, AnswerTimeoutMs) == 1 && ::recv(m_fd, &taken, 1, 0) == 1 && taken == 'k';
}

}
