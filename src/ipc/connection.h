#pragma once

// One end of the host socket: framed messages over a stream socket.

#include "ipc/message.h"

#include <deque>
#include <optional>
#include <string>

namespace pontis::ipc {

class Connection {
public:
    explicit Connection(int fd) : m_fd(fd) { }
    ~Connection();
    Connection(Connection const&) = delete;
    Connection& operator=(Connection const&) = delete;

    int fd() const { return m_fd; }
    bool is_open() const { return m_fd >= 0; }
    void close();
    // A frame announcing more bytes than this closes the connection before
    // they are read.
    void set_frame_limit(std::size_t bytes) { m_frame_limit = bytes; }

    // Writes the whole message; false when the peer is gone.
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
    std::size_t m_frame_limit { max_message_size };
    std::string m_buffer;
};

}
