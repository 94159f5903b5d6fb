/*
 * Sends encoded messages over a stream socket and cuts the incoming bytes back into messages.
 * fill() appends whatever one read brings to m_buffer, and take_buffered() removes one whole frame
 * at a time, for both ways of receiving. m_sending guards writing and closing but not the buffer,
 * so only one thread may receive at a time.
 */
#include "ipc/connection.h"

#include "ipc/brief_spin.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pontis::ipc {

Connection::~Connection()
{
    close();
}

void Connection::close()
{
    // Waits for a send in progress, whose descriptor would otherwise be closed under it.
    std::lock_guard lock(m_sending);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool Connection::send(Message const& message)
{
    std::string frame = encode(message);
    // Held for the whole frame, since a partial write followed by another thread's frame would
    // garble the stream.
    std::lock_guard lock(m_sending);
    if (!is_open())
        return false;
    std::size_t sent = 0;
    while (sent < frame.size()) {
        ssize_t n = ::send(m_fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p { m_fd, POLLOUT, 0 };
            ::poll(&p, 1, -1);
            continue;
        }
        if (n <= 0) {
            // Shut down rather than closed while m_sending is held; a reader blocked in recv
            // wakes, and fill() does the closing.
            m_broken = true;
            ::shutdown(m_fd, SHUT_RDWR);
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool Connection::fill(bool blocking)
{
    char chunk[65536];
    for (;;) {
        ssize_t n = ::recv(m_fd, chunk, sizeof chunk, blocking ? 0 : MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing to read yet is no failure: false means the connection was closed.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0) {
            close();
            return false;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

std::optional<Message> Connection::take_buffered()
{
    if (m_buffer.size() < 4)
        return std::nullopt;
    std::uint32_t size = 0;
    // Lowest byte first: 5, 1, 0, 0 gives 5 + 256 = 261, a frame of 265 bytes with its prefix.
    for (int i = 0; i < 4; ++i)
        size |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_buffer[i])) << (8 * i);
    if (size > m_frame_limit) {
        close();
        return std::nullopt;
    }
    if (m_buffer.size() < 4 + size)
        return std::nullopt;
    auto message = decode(std::string_view(m_buffer).substr(4, size));
    m_buffer.erase(0, 4 + size);
    if (!message)
        close();
    return message;
}

bool Connection::poll_briefly()
{
    // A reply usually comes within tens of microseconds: looking for it a
    // little while before sleeping saves the wake-up, which costs as much.
    return spin_until(std::chrono::steady_clock::now() + std::chrono::microseconds(60), [this] {
        pollfd p { m_fd, POLLIN, 0 };
        return ::poll(&p, 1, 0) > 0;
    });
}

std::optional<Message> Connection::receive()
{
    for (;;) {
        if (!is_open())
            return std::nullopt;
        // One read may have brought several frames, so the buffer is emptied before waiting on the
        // socket.
        if (auto message = take_buffered())
            return message;
        poll_briefly();
        // take_buffered() may have closed the connection over a bad frame, hence the second check.
        if (!is_open() || !fill(true))
            return std::nullopt;
    }
}

std::deque<Message> Connection::receive_available()
{
    std::deque<Message> out;
    if (!is_open())
        return out;
    // The result is ignored so that frames completed before end-of-file are still handed out.
    fill(false);
    while (auto message = take_buffered())
        out.push_back(std::move(*message));
    return out;
}

}
