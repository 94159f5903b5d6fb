#pragma once

// One thread that follows every running program: it waits for their ends
// (pidfds in one epoll set) and reads their captured output as it comes, so
// a program that never ends holds no thread of its own and cannot keep any
// other program or background work waiting.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace pontis::linux_platform {

// What the follower asks of a program; called on the follower's thread.
class FollowedProgram {
public:
    virtual ~FollowedProgram() = default;
    // Readable once the program has ended; -1 when the system gives none
    // (the program is then asked now and then).
    virtual int end_descriptor() const = 0;
    // The captured output's reading end; -1 when nothing is captured.
    virtual int output_descriptor() const = 0;
    virtual bool has_ended() = 0;
    // Reads what the output holds now; false once it is at its end, when
    // the program has closed its reading end.
    virtual bool read_output() = 0;
    // The program has ended: takes what is left of the output without
    // waiting for programs it left behind holding the pipe open, and closes
    // the reading end.
    virtual void read_rest_of_output() = 0;
    // Once, after the end and the last output: collects the exit status and
    // tells whoever waits.
    virtual void finish() = 0;
};

class ProcessFollower {
public:
    ProcessFollower();
    ~ProcessFollower();
    ProcessFollower(ProcessFollower const&) = delete;
    ProcessFollower& operator=(ProcessFollower const&) = delete;

    // Follows a started program until it has ended; false when no follower
    // thread could be made.
    bool follow(std::shared_ptr<FollowedProgram> program);

private:
    struct Entry {
        std::shared_ptr<FollowedProgram> program;
        bool output_open { false };
    };
    void run();
    void handle(std::uint64_t tag, std::uint32_t events);
    void end(std::uint64_t id, Entry& entry);
    void poll_programs_without_descriptor();

    std::mutex m_mutex;
    int m_epoll { -1 };
    int m_wake { -1 };
    bool m_stopping { false };
    std::uint64_t m_next_id { 1 };
    std::map<std::uint64_t, Entry> m_entries;
    std::size_t m_without_descriptor { 0 };
    std::thread m_thread;
};

}
