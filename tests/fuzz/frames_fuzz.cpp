// The host socket's framing and message decoding, as a peer's bytes reach
// it: through a real Connection over a socket pair. Every decoded message
// must encode to a frame that decodes again.

#include "ipc/connection.h"
#include "ipc/message.h"

#include <cstdint>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

using namespace pontis;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Within one socket buffer, so the write below never waits.
    if (size > 60000)
        return 0;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        std::abort();
    if (size && ::write(ends[1], data, size) != static_cast<ssize_t>(size))
        std::abort();
    ::close(ends[1]);
    ipc::Connection connection(ends[0]);
    while (auto message = connection.receive()) {
        std::string frame = ipc::encode(*message);
        if (frame.size() < 4 || !ipc::decode(std::string_view(frame).substr(4)))
            std::abort();
    }
    return 0;
}
