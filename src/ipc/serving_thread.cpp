/*
 * Runs the server on a thread of its own, around one poll loop. Each round rebuilds the set of
 * descriptors from the server, waits, then does the timed work, reads the ready clients and
 * accepts new ones last. The server steers the loop through two handlers that set
 * m_watch_listening and m_wake_up_at, which the next round picks up. The server must outlive this
 * object, whose destructor still calls it.
 */
#include "ipc/serving_thread.h"

#include "ipc/brief_spin.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace pontis::ipc {

ServingThread::ServingThread(Server& server)
    : m_server(server)
{
    m_wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_watch_listening = m_server.is_accepting();
    m_server.set_listening_changed([this](bool watch) { m_watch_listening = watch; });
    m_server.set_wake_up_requested([this](std::chrono::milliseconds delay) { m_wake_up_at = Server::Clock::now() + delay; });
}

// The thread is joined before the handlers are cleared, since it may be calling them until then.
ServingThread::~ServingThread()
{
    stop();
    m_server.set_listening_changed(nullptr);
    m_server.set_wake_up_requested(nullptr);
    if (m_wake_fd >= 0)
        ::close(m_wake_fd);
}

void ServingThread::start()
{
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread([this] { loop(); });
}

void ServingThread::stop()
{
    if (!m_thread.joinable())
        return;
    // Set before the write, so the loop finds it true when the descriptor wakes it.
    m_stop = true;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake_fd, &one, sizeof one);
    m_thread.join();
}

int ServingThread::poll_timeout() const
{
    if (!m_wake_up_at)
        return -1;
    // Rounded up: with 0.4 ms left, a timeout of 0 would make the loop spin until the time came.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_wake_up_at - Server::Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// A web process calling in a loop sends its next request a few
// microseconds after its reply: looking for it that long, right after a
// request, saves the wake-up of a thread asleep in poll, which on a busy
// machine costs more than the whole call. Never while idle, and not on a
// processor others want (see brief_spin.h).
int ServingThread::wait(std::vector<pollfd>& fds, std::optional<std::chrono::steady_clock::time_point> spin_until)
{
    if (spin_until) {
        int ready = 0;
        if (ipc::spin_until(*spin_until, [&] { return (ready = ::poll(fds.data(), fds.size(), 0)) != 0; }))
            return ready;
    }
    return ::poll(fds.data(), fds.size(), poll_timeout());
}

void ServingThread::loop()
{
    std::vector<pollfd> fds;
    std::vector<Server::ClientId> ids;
    std::optional<std::chrono::steady_clock::time_point> spin_until;
    while (!m_stop) {
        fds.clear();
        ids.clear();
        fds.push_back({ m_wake_fd, POLLIN, 0 });
        bool listening = m_watch_listening && m_server.listen_fd() >= 0;
        if (listening)
            fds.push_back({ m_server.listen_fd(), POLLIN, 0 });
        // With the listening socket in the set the clients start at 2, so fds[3] belongs to
        // ids[1]; without it they start at 1.
        std::size_t first_client = fds.size();
        for (auto const& [id, fd] : m_server.clients()) {
            fds.push_back({ fd, POLLIN, 0 });
            ids.push_back(id);
        }
        int ready = wait(fds, spin_until);
        if (ready < 0 && errno != EINTR)
            break;
        spin_until.reset();
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] auto got = ::read(m_wake_fd, &count, sizeof count);
        }
        if (m_stop)
            break;
        if (m_wake_up_at && *m_wake_up_at <= Server::Clock::now()) {
            // Cleared before the call, because wake_up may set the next time through the handler
            // and a later reset would lose it.
            m_wake_up_at.reset();
            m_server.wake_up();
        }
        for (std::size_t i = first_client; i < fds.size(); ++i) {
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                // A client removed earlier in this round still has its entry here; its id is not
                // reused, so the call just answers false.
                m_server.client_readable(ids[i - first_client]);
                spin_until = std::chrono::steady_clock::now() + spin_after_request;
            }
        }
        if (listening && (fds[1].revents & POLLIN))
            m_server.accept_pending();
    }
}

}
