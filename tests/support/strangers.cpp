/*
 * Connects to a Unix socket as clients with wrong, missing or malformed greetings and counts how
 * the other side treats them. An attack takes each behaviour from a table, lets it write without
 * blocking, and keeps the descriptor open in a batch. Settling then reads each connection until it
 * closes and records the outcome in the report. The flood does the same through a sliding window,
 * and hoard and release split opening from settling so that a caller can hold connections in
 * between.
 */
#include "support/strangers.h"

#include "ipc/message.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace pontis::test {

namespace {

using namespace std::chrono_literals;
using ipc::Kind;
using ipc::Message;
using ipc::MessageName;

std::string frame(Kind kind, MessageName name, Value payload)
{
    return ipc::encode(Message { kind, name, 1, std::move(payload) });
}

std::string hello(Value token)
{
    return frame(Kind::Request, MessageName::Hello, Dictionary { { "token", std::move(token) } });
}

std::string length_field(std::uint32_t size)
{
    std::string out(4, '\0');
    // Lowest byte first: 4097 is 0x1001 and becomes 01 10 00 00.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    return out;
}

std::string noise(std::size_t size, unsigned seed)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (auto& c : out)
        c = static_cast<char>(random() & 0xff);
    return out;
}

// Writes what the socket takes now; a stranger never waits on the host.
void put(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // The peer may have closed already; without MSG_NOSIGNAL that write would end the process
        // with SIGPIPE.
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // A full buffer and a closed peer end the same way: the remaining bytes are dropped, so a
        // large message may go out in part.
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// One behaviour. The name is also the key for answers in the report; act must leave the descriptor
// open, because settle closes it.
struct Kind_ {
    std::string name;
    std::function<void(int fd)> act;
};

std::vector<Kind_> const& kinds()
{
    static std::vector<Kind_> const table = [] {
        std::string const wrong_token(64, 'a');
        std::string const good = hello(wrong_token);
        std::vector<Kind_> k;
        auto send_all = [&k](std::string name, std::string bytes) {
            // The bytes are captured by copy, since the table outlives the strings built here.
            k.push_back({ std::move(name), [bytes](int fd) { put(fd, bytes); } });
        };
        k.push_back({ "silent", [](int) {} });
        // The peer sees end of file, yet this side can still read, so an answer would be noticed.
        k.push_back({ "closes-write-side", [](int fd) { ::shutdown(fd, SHUT_WR); } });
        send_all("wrong-token", good);
        send_all("empty-token", hello(""));
        send_all("short-token", hello(std::string(63, '0')));
        send_all("long-token", hello(std::string(65, '0')));
        send_all("number-token", hello(123456.0));
        send_all("list-token", hello(Array { wrong_token }));
        send_all("hello-without-token", frame(Kind::Request, MessageName::Hello, Dictionary {}));
        send_all("hello-as-reply", frame(Kind::Reply, MessageName::Hello, Dictionary { { "token", wrong_token } }));
        send_all("hello-as-notice", frame(Kind::Notice, MessageName::Hello, Dictionary { { "token", wrong_token } }));
        send_all("window-call-first", frame(Kind::Request, MessageName::Call, Array { "window", "frame", 0.0 }));
        send_all("service-call-first", frame(Kind::Request, MessageName::Call, Array { "application", "terminate", 0.0 }));
        send_all("two-wrong-hellos", good + good);
        send_all("noise-16", noise(16, 1));
        send_all("noise-4k", noise(4096, 2));
        send_all("zero-length-frame", length_field(0));
        send_all("one-byte-frame", length_field(1) + "x");
        // Two of the four length bytes. The explicit size is needed because the second is zero and
        // would end a plain literal.
        send_all("half-length-field", std::string("\x40\x00", 2));
        send_all("cut-frame", good.substr(0, good.size() / 2));
        send_all("length-without-body", length_field(100));
        send_all("length-all-ones", length_field(0xffffffffu) + noise(64, 3));
        // Announces 67108864 bytes but offers at most 64 times 65536, or 4194304, so the frame is
        // never complete.
        k.push_back({ "length-64-mib-then-data", [](int fd) {
                         put(fd, length_field(64u << 20));
                         std::string chunk = noise(65536, 4);
                         for (int i = 0; i < 64; ++i)
                             put(fd, chunk);
                     } });
        send_all("length-just-over-a-token", length_field(4097) + noise(4097, 5));
        send_all("token-of-a-mebibyte", hello(std::string(1u << 20, 'b')));
        std::string unknown_kind = good;
        // Indexes 0 to 3 hold the length, so 4 and 5 are the first two bytes of the body and the
        // length stays right.
        unknown_kind[4] = '\x7e';
        send_all("unknown-kind", unknown_kind);
        std::string unknown_name = good;
        unknown_name[5] = '\x7e';
        send_all("unknown-message", unknown_name);
        // A hello whose payload nests arrays deeper than the codec follows.
        std::string body = good.substr(4, 10);
        // Ten bytes of a good body plus 200 times 5 make 1010, and the length field says so: the
        // depth is what is wrong, not the framing.
        for (int i = 0; i < 200; ++i)
            body += std::string("\x06\x01\x00\x00\x00", 5);
        send_all("deep-nesting", length_field(static_cast<std::uint32_t>(body.size())) + body);
        send_all("wrong-token-then-noise", good + noise(8192, 6));
        k.push_back({ "trickled-wrong-token", [good](int fd) {
                         // Forty single bytes, 5 ms apart, take at least 200 ms and stop inside
                         // the frame.
                         for (char c : good.substr(0, 40)) {
                             put(fd, std::string_view(&c, 1));
                             std::this_thread::sleep_for(5ms);
                         }
                     } });
        return k;
    }();
    return table;
}

int connect_to(std::string const& path, bool wait_for_room)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    auto give_up = std::chrono::steady_clock::now() + 20s;
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        // Saved first, because close may overwrite errno.
        int error = errno;
        ::close(fd);
        // On a non-blocking Unix socket EAGAIN means the listener's queue is full, the one case
        // worth retrying; other errors give up at once. Each retry uses a new socket.
        if (error != EAGAIN || !wait_for_room || std::chrono::steady_clock::now() > give_up)
            return -1;
        std::this_thread::sleep_for(2ms);
    }
}

// Reads until the host closes; answers the bytes received, or -1 when the
// connection was still open at the end of the wait.
long wait_for_close(int fd, int wait_ms)
{
    long received = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        // Recomputed on each pass, so wake-ups and incoming data do not extend the wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return -1;
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        char buffer[4096];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            received += n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of file, or a reset after unread data: closed either way.
        return received;
    }
}

void settle(int fd, std::string const& kind, StrangerReport& report, int wait_ms)
{
    long received = wait_for_close(fd, wait_ms);
    ::close(fd);
    // Still open wins over bytes received: such a connection counts as left open and not as
    // answered. A close without a byte adds to neither count.
    if (received < 0)
        ++report.left_open;
    else if (received > 0) {
        ++report.answered;
        ++report.answered_by_kind[kind];
    }
}

}

void StrangerReport::add(StrangerReport const& other)
{
    attempts += other.attempts;
    answered += other.answered;
    left_open += other.left_open;
    not_let_in += other.not_let_in;
    // Reports share one table of kinds, so adding these up would count the same kind twice.
    kinds = std::max(kinds, other.kinds);
    for (auto const& [kind, n] : other.answered_by_kind)
        answered_by_kind[kind] += n;
}

std::string StrangerReport::summary() const
{
    std::string out = "attempts=" + std::to_string(attempts) + " kinds=" + std::to_string(kinds) + " answered=" + std::to_string(answered)
        + " left_open=" + std::to_string(left_open) + " not_let_in=" + std::to_string(not_let_in);
    for (auto const& [kind, n] : answered_by_kind)
        out += " answered:" + kind + "=" + std::to_string(n);
    return out;
}

std::vector<std::string> stranger_kind_names()
{
    std::vector<std::string> names;
    for (auto const& kind : kinds())
        names.push_back(kind.name);
    return names;
}

StrangerReport attack(std::string const& socket_path, StrangerPlan const& plan)
{
    StrangerReport report;
    // The whole flood counts as one more kind.
    report.kinds = kinds().size() + (plan.flood ? 1 : 0);
    std::vector<std::pair<std::size_t, int>> open;
    auto settle_open = [&] {
        for (auto [kind, fd] : open)
            settle(fd, kinds()[kind].name, report, plan.close_wait_ms);
        open.clear();
    };
    for (std::size_t round = 0; round < plan.rounds; ++round) {
        for (std::size_t kind = 0; kind < kinds().size(); ++kind) {
            ++report.attempts;
            int fd = connect_to(socket_path, true);
            if (fd < 0) {
                ++report.not_let_in;
                continue;
            }
            kinds()[kind].act(fd);
            open.emplace_back(kind, fd);
            // Strangers are held together until the batch is full; with at_once 16, the first
            // waits for fifteen more before it is read. The call after the loops settles a last,
            // smaller batch.
            if (open.size() >= plan.at_once)
                settle_open();
        }
    }
    settle_open();

    std::deque<int> window;
    std::string const wrong = hello(std::string(64, 'f'));
    for (std::size_t i = 0; i < plan.flood; ++i) {
        ++report.attempts;
        int fd = connect_to(socket_path, true);
        if (fd < 0) {
            ++report.not_let_in;
            continue;
        }
        // Even turns send noise seeded by their number, odd turns a well-formed hello with a wrong
        // token.
        put(fd, i % 2 ? wrong : noise(32, static_cast<unsigned>(i)));
        window.push_back(fd);
        // With a window of 4, the fourth connection settles the first and three stay open, so the
        // pressure continues instead of dropping to nothing as it does between batches.
        if (window.size() >= plan.flood_window) {
            settle(window.front(), "flood", report, plan.close_wait_ms);
            window.pop_front();
        }
    }
    for (int fd : window)
        settle(fd, "flood", report, plan.close_wait_ms);
    return report;
}

// The caller owns the descriptors and hands them to release, which closes them. There may be fewer
// than count.
std::vector<int> hoard(std::string const& socket_path, std::size_t count, StrangerReport& report)
{
    std::vector<int> fds;
    for (std::size_t i = 0; i < count; ++i) {
        ++report.attempts;
        // No waiting for room: a full queue counts as not let in straight away.
        int fd = connect_to(socket_path, false);
        if (fd < 0)
            ++report.not_let_in;
        else
            fds.push_back(fd);
    }
    return fds;
}

void release(std::vector<int> const& fds, StrangerReport& report, int close_wait_ms, std::string const& kind)
{
    // Settled one after another, each with its own full wait: three connections that stay open at
    // 15000 ms take 45 seconds.
    for (int fd : fds)
        settle(fd, kind, report, close_wait_ms);
}

}
