#include "platform/linux/process_follower.h"

#include <cerrno>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace pontis::linux_platform {

namespace {

// An epoll tag: the entry's id and which of its descriptors spoke.
constexpr std::uint64_t end_kind = 0;
constexpr std::uint64_t output_kind = 1;
constexpr std::uint64_t wake_tag = 0;

std::uint64_t tag_of(std::uint64_t id, std::uint64_t kind)
{
    return id << 1 | kind;
}

// How often programs without an end descriptor are asked.
constexpr int poll_interval_ms = 50;

}

ProcessFollower::ProcessFollower()
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_wake < 0)
        return;
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.u64 = wake_tag;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
    // Made here, with the service, rather than at the first program: a
    // thread inherits its maker's scheduling, and programs are started from
    // background workers of the lowest priority.
    m_thread = std::thread([this] { run(); });
}

ProcessFollower::~ProcessFollower()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_wake >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : { m_epoll, m_wake })
        if (fd >= 0)
            ::close(fd);
}

bool ProcessFollower::follow(std::shared_ptr<FollowedProgram> program)
{
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable() || m_stopping)
        return false;
    std::uint64_t id = m_next_id++;
    Entry entry { program, false };
    if (int output = program->output_descriptor(); output >= 0) {
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.u64 = tag_of(id, output_kind);
        entry.output_open = ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, output, &event) == 0;
    }
    bool watched = false;
    if (int end = program->end_descriptor(); end >= 0) {
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.u64 = tag_of(id, end_kind);
        watched = ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, end, &event) == 0;
    }
    if (!watched)
        ++m_without_descriptor;
    m_entries.emplace(id, std::move(entry));
    // The loop may be waiting without a timeout for the first program that
    // must be asked.
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    return true;
}

void ProcessFollower::run()
{
    std::vector<epoll_event> events(64);
    for (;;) {
        int timeout = -1;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            if (m_without_descriptor)
                timeout = poll_interval_ms;
        }
        int count = ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), timeout);
        if (count < 0 && errno != EINTR)
            return;
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 == wake_tag) {
                std::uint64_t value;
                [[maybe_unused]] auto got = ::read(m_wake, &value, sizeof value);
                continue;
            }
            handle(events[i].data.u64, events[i].events);
        }
        poll_programs_without_descriptor();
    }
}

void ProcessFollower::handle(std::uint64_t tag, std::uint32_t events)
{
    std::uint64_t id = tag >> 1;
    std::unique_lock lock(m_mutex);
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    Entry& entry = found->second;
    auto program = entry.program;
    lock.unlock();
    if ((tag & 1) == output_kind) {
        // One read per wake-up, so a program that writes without end
        // shares the thread with every other.
        // At its end the program closes the pipe, which leaves the set.
        if ((events & (EPOLLIN | EPOLLHUP | EPOLLERR)) && !program->read_output())
            entry.output_open = false;
        return;
    }
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, program->end_descriptor(), nullptr);
    end(id, entry);
}

void ProcessFollower::end(std::uint64_t id, Entry& entry)
{
    auto program = entry.program;
    if (entry.output_open) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, program->output_descriptor(), nullptr);
        program->read_rest_of_output();
    }
    {
        std::lock_guard lock(m_mutex);
        m_entries.erase(id);
    }
    program->finish();
}

void ProcessFollower::poll_programs_without_descriptor()
{
    std::vector<std::pair<std::uint64_t, Entry*>> asked;
    {
        std::lock_guard lock(m_mutex);
        if (!m_without_descriptor)
            return;
        for (auto& [id, entry] : m_entries)
            if (entry.program->end_descriptor() < 0)
                asked.emplace_back(id, &entry);
    }
    for (auto [id, entry] : asked) {
        if (!entry->program->has_ended())
            continue;
        {
            std::lock_guard lock(m_mutex);
            --m_without_descriptor;
        }
        end(id, *entry);
    }
}

}
