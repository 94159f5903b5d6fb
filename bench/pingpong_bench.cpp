// The floor of a blocking request and reply between two processes: a
// message of a request's size over a Unix stream socket and back, each side
// asleep in read() until the other writes. Nothing of Pontis runs. The
// desktop bench prints the page's round trips to the host against this.
//
//   pontis_pingpong_bench [CALLS]   prints "pingpong-us MEDIAN" and "pingpong-p99-us P99"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// About the size of a framed Window call and its answer.
constexpr std::size_t message_size = 96;

bool exchange(int fd, char* buffer, bool write_first)
{
    auto read_all = [&] {
        std::size_t got = 0;
        while (got < message_size) {
            ssize_t n = read(fd, buffer + got, message_size - got);
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    auto write_all = [&] { return write(fd, buffer, message_size) == static_cast<ssize_t>(message_size); };
    return write_first ? write_all() && read_all() : read_all() && write_all();
}

}

int main(int argc, char** argv)
{
    int calls = argc > 1 ? std::atoi(argv[1]) : 20000;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        std::perror("socketpair");
        return 1;
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        char buffer[message_size] {};
        while (exchange(fds[1], buffer, false)) { }
        _exit(0);
    }
    close(fds[1]);
    char buffer[message_size] {};
    std::vector<double> each;
    each.reserve(static_cast<std::size_t>(calls));
    for (int i = 0; i < calls; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!exchange(fds[0], buffer, true))
            return 1;
        each.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    std::sort(each.begin(), each.end());
    std::printf("pingpong-us %.1f\n", each[each.size() / 2]);
    std::printf("pingpong-p99-us %.1f\n", each[each.size() * 99 / 100]);
    double total = 0;
    for (double t : each)
        total += t;
    std::printf("pingpong-mean-us %.1f\n", total / static_cast<double>(each.size()));
    return 0;
}
