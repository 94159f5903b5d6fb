#pragma once

// One end of the host socket: framed messages over a stream socket. One
// thread reads; any thread may send, whole frames one at a time.

#include "ipc/message.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace pontis::ipc {

class Connection {
public:
    explicit Connection(int fd)
        : m_fd(fd)
    { }
    ~Connection();
    Connection(Connection const&) = delete;
    Connection& operator=(Connection const&) = delete;

    int fd() const { return m_fd; }
    bool is_open() const { return m_fd >= 0 && !m_broken; }
    // Only the reading thread closes.
    void close();
    // A frame announcing more bytes than this closes the connection before
    // they are read.
    void set_frame_limit(std::size_t bytes) { m_frame_limit = bytes; }

    // Writes the whole message; false when the peer is gone. A failed send
    // shuts the socket down rather than closing it, so the reading thread
    // sees the end and its descriptor number stays its own until it closes.
    bool send(Message const&);
    // Blocks until one message arrives; nothing at end-of-file or on a
    // broken frame (the connection is closed then).
    std::optional<Message> receive();
    // Reads what is available without blocking and answers the complete
    // messages; closes at end-of-file.
    std::deque<Message> receive_available();

private:
    bool fill(bool blocking);
    bool poll_briefly();
    std::optional<Message> take_buffered();

    int m_fd;
    std::atomic<bool> m_broken { false };
    std::mutex m_sending;
    std::size_t m_frame_limit { max_message_size };
    std::string m_buffer;
};

}
