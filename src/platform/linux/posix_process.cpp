/*
 * Starts a child with posix_spawn and carries it to its reaping. A launch is checked on the
 * caller's thread and spawned on the service's starter thread; when_ended or wait_until_exit then
 * hands the program to the follower, which reads its output, notices its end and calls finish.
 * Without a follower the calling thread does that work itself. A process moves one way, from
 * unstarted to started, followed and reaped, and its mutex guards these steps. Nothing reaps a
 * child until one of those two calls is made.
 */
#include "platform/linux/posix_process.h"

#include "platform/launch_environment.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pontis::linux_platform {

namespace {

std::string describe(std::string const& what, std::string const& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

// Gives -1 when the headers lack the call or the kernel refuses it; the follower then polls
// has_ended instead of waiting on a descriptor.
int open_pidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// A pidfd keeps naming the same process, while a bare pid can be reused once the child is reaped.
// The fallback to kill therefore relies on the caller holding the mutex and having checked
// m_reaped.
int send_signal(int pidfd, pid_t pid, int signal)
{
#ifdef SYS_pidfd_send_signal
    if (pidfd >= 0)
        return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
#endif
    return ::kill(pid, signal);
}

// Shared ownership matters here: the follower holds a reference while it watches, so the object
// outlives a caller that drops its own. The service is held weakly, so a process does not keep it
// alive.
class PosixProcess final : public platform::Process, public FollowedProgram, public std::enable_shared_from_this<PosixProcess> {
public:
    explicit PosixProcess(std::weak_ptr<PosixProcesses> service)
        : m_service(std::move(service))
    { }
    ~PosixProcess() override
    {
        for (int fd : { m_pidfd, m_output })
            if (fd >= 0)
                ::close(fd);
    }

    void set_launch_path(std::string path) override { m_path = std::move(path); }
    void set_arguments(std::optional<std::vector<std::string>> arguments) override { m_arguments = std::move(arguments); }
    std::optional<std::vector<std::string>> arguments() const override { return m_arguments; }
    void set_current_directory_path(std::string path) override { m_directory = std::move(path); }
    bool set_captures_output(bool capture) override
    {
        // The pipe is made during the spawn, so the choice is fixed once the program runs.
        if (m_pid > 0)
            return false;
        m_capture = capture;
        // One set of chunks per program, whoever took it before the start.
        if (capture && !m_captured)
            m_captured = std::make_shared<OutputChunks>();
        return true;
    }
    bool captures_output() const override { return m_capture; }

    bool launch(std::string& error) override;
    void when_ended(std::function<void()> ended) override;
    void wait_until_exit() override;
    void terminate() override;
    int termination_status() const override { return m_status; }
    std::shared_ptr<OutputChunks> captured_output() const override { return m_capture ? m_captured : nullptr; }

    int end_descriptor() const override { return m_pidfd; }
    int output_descriptor() const override { return m_output; }
    bool has_ended() override;
    bool read_output() override;
    void read_rest_of_output() override;
    void finish() override;

private:
    bool check(std::string& error) const;
    bool spawn(std::string& error);
    ssize_t read_chunk();
    void close_output();

    std::weak_ptr<PosixProcesses> m_service;
    std::string m_path;
    std::optional<std::vector<std::string>> m_arguments;
    std::optional<std::string> m_directory;
    bool m_capture { false };

    std::mutex m_mutex; // guards the child's identity against its reaping
    std::condition_variable m_finished;
    pid_t m_pid { -1 };
    int m_pidfd { -1 };
    bool m_followed { false };
    bool m_reaped { false };
    std::function<void()> m_ended;
    int m_output { -1 };
    // Chunks the kernel writes into as the output comes; the reader may
    // take them while the program runs.
    std::shared_ptr<OutputChunks> m_captured;
    // Stays 0 until finish stores the result, so it means nothing before then.
    int m_status { 0 };
};

bool PosixProcess::check(std::string& error) const
{
    struct stat info;
    if (m_pid > 0) {
        error = "the task has already been launched";
        return false;
    }
    // A null character inside the path would cut it short in the C calls, which would then test
    // and start another file.
    if (m_path.empty() || m_path.find('\0') != std::string::npos) {
        error = "launch path not accessible";
        return false;
    }
    if (::stat(m_path.c_str(), &info) != 0) {
        error = describe("launch path not accessible:", m_path, errno);
        return false;
    }
    // Directories need their own test because X_OK on a directory means it may be searched, and so
    // can succeed.
    if (S_ISDIR(info.st_mode) || ::access(m_path.c_str(), X_OK) != 0) {
        error = describe("launch path not executable:", m_path, S_ISDIR(info.st_mode) ? EISDIR : errno);
        return false;
    }
    if (m_directory && (::stat(m_directory->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
        error = "working directory does not exist: " + *m_directory;
        return false;
    }
    return true;
}

bool PosixProcess::spawn(std::string& error)
{
    // The pipe for standard output; only its writing end reaches the child.
    int pipe_ends[2] = { -1, -1 };
    if (m_capture) {
        // Close-on-exec keeps both ends out of the child, and out of programs started meanwhile by
        // other threads; the dup2 below makes a copy on standard output that survives.
        if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
            error = describe("cannot make a pipe for", m_path, errno);
            return false;
        }
        // Fewer wake-ups for programs that write a lot.
        ::fcntl(pipe_ends[0], F_SETPIPE_SZ, 1 << 20);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (m_capture)
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    if (m_directory)
        posix_spawn_file_actions_addchdir_np(&actions, m_directory->c_str());
    // Signals as a fresh program expects them, whatever our threads block.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An empty mask blocks nothing and the full default set resets every disposition, including
    // ignored signals, which would otherwise be inherited across exec.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The program's own path is its first argument.
    std::vector<char*> argv { m_path.data() };
    if (m_arguments) {
        for (auto& argument : *m_arguments)
            argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // The user's environment, without the shell's own choices for its engine.
    auto environment = platform::LaunchEnvironment::for_programs(environ);
    pid_t pid = -1;
    int result = posix_spawn(&pid, m_path.c_str(), &actions, &attributes, argv.data(), environment.envp());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Our copy of the writing end must go, or the reading end would never see the end of the
    // output.
    if (pipe_ends[1] >= 0)
        ::close(pipe_ends[1]);
    // posix_spawn returns the error number itself rather than setting errno.
    if (result != 0) {
        if (pipe_ends[0] >= 0)
            ::close(pipe_ends[0]);
        error = describe("cannot launch", m_path, result);
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_pid = pid;
    m_pidfd = open_pidfd(pid);
    m_output = pipe_ends[0];
    return true;
}

bool PosixProcess::launch(std::string& error)
{
    if (!check(error))
        return false;
    bool started = false;
    // Capturing by reference works because run_on_starter returns only after the function has run.
    auto start = [&] { started = spawn(error); };
    if (auto service = m_service.lock())
        service->run_on_starter(start);
    else
        start();
    return started;
}

// Returns the byte count, 0 at the end of the pipe, or -1 with errno set. With no room to read
// into it reports ENOMEM, which read_output treats as the end.
ssize_t PosixProcess::read_chunk()
{
    // Straight into the free room of the current chunk.
    std::span<char> room = m_captured ? m_captured->room() : std::span<char>();
    if (room.empty()) {
        errno = ENOMEM;
        return -1;
    }
    ssize_t got;
    do
        got = ::read(m_output, room.data(), room.size());
    while (got < 0 && errno == EINTR);
    if (got > 0)
        m_captured->commit(static_cast<std::size_t>(got));
    return got;
}

// True means more may come, including when a non-blocking read found nothing yet; false means the
// output has been closed.
bool PosixProcess::read_output()
{
    ssize_t got = read_chunk();
    if (got > 0 || (got < 0 && errno == EAGAIN))
        return true;
    close_output();
    return false;
}

// Called once the program itself has ended. A descendant may still hold the writing end, so a
// blocking read could wait long after; non-blocking reads take what is already in the pipe and
// stop.
void PosixProcess::read_rest_of_output()
{
    if (m_output < 0)
        return;
    ::fcntl(m_output, F_SETFL, ::fcntl(m_output, F_GETFL) | O_NONBLOCK);
    while (read_chunk() > 0) { }
    close_output();
}

void PosixProcess::close_output()
{
    if (m_output >= 0)
        ::close(m_output);
    m_output = -1;
    if (m_captured)
        m_captured->close();
}

// WNOWAIT leaves the child unreaped, so finish can still collect its status. A zero si_pid means
// it is still running; a failing waitid counts as ended, so the polling does not go on forever.
bool PosixProcess::has_ended()
{
    siginfo_t info {};
    return ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

void PosixProcess::finish()
{
    std::function<void()> ended;
    {
        // Reaping and setting m_reaped form one step under the lock, so terminate cannot signal a
        // pid that has already been released.
        std::lock_guard lock(m_mutex);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_reaped = true;
        // Both outcomes share one number: exit(3) gives 3, and death by SIGTERM gives 15.
        if (WIFEXITED(status))
            m_status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            m_status = WTERMSIG(status);
        // Moved out to run after the unlock, so the callback may call wait_until_exit or
        // terminate, which take this same mutex. By then m_reaped is set and both return at once.
        ended = std::move(m_ended);
        m_ended = nullptr;
    }
    m_finished.notify_all();
    if (ended)
        ended();
}

void PosixProcess::when_ended(std::function<void()> ended)
{
    std::shared_ptr<PosixProcesses> service = m_service.lock();
    {
        std::lock_guard lock(m_mutex);
        // Only the first call after a start takes effect; a later callback is dropped, as is one
        // given before the start.
        if (m_pid <= 0 || m_followed)
            return;
        m_followed = true;
        m_ended = std::move(ended);
    }
    if (service && service->follower().follow(shared_from_this()))
        return;
    // No follower to hand it to: this thread follows it instead.
    if (m_output >= 0) {
        // The output is drained to its end before waiting, since a child blocked on a full pipe
        // would never exit.
        while (read_output()) { }
    }
    finish();
}

void PosixProcess::wait_until_exit()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_pid <= 0 || m_reaped)
            return;
    }
    // Makes sure somebody follows the program. If it is followed already this does nothing, and
    // the wait below relies on that earlier follower.
    when_ended(nullptr);
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&] { return m_reaped; });
}

void PosixProcess::terminate()
{
    std::lock_guard lock(m_mutex);
    if (m_pid > 0 && !m_reaped)
        send_signal(m_pidfd, m_pid, SIGTERM);
}

}

// The starter thread uses the mutex, condition and queue at once, so m_starter is declared last
// and they exist before it runs.
PosixProcesses::PosixProcesses()
    : m_follower(std::make_unique<ProcessFollower>())
    , m_starter([this] { serve(); })
{ }

PosixProcesses::~PosixProcesses()
{
    {
        std::lock_guard lock(m_mutex);
        // Requests already queued are still served, as serve leaves only once the queue is empty;
        // later ones run on their caller's thread.
        m_stopping = true;
    }
    m_ready.notify_all();
    if (m_starter.get_id() == std::this_thread::get_id())
        m_starter.detach();
    else
        m_starter.join();
}

std::shared_ptr<platform::Process> PosixProcesses::make_process()
{
    return std::make_shared<PosixProcess>(weak_from_this());
}

void PosixProcesses::run_on_starter(std::function<void()> const& start)
{
    // The starter waiting for itself would never wake, so a nested start runs directly.
    if (std::this_thread::get_id() == m_starter.get_id()) {
        start();
        return;
    }
    // Lives on this stack frame while the queue holds its address, which is why the wait below
    // must not end before done is set.
    Request request { &start, false };
    std::unique_lock lock(m_mutex);
    if (m_stopping) {
        lock.unlock();
        start();
        return;
    }
    m_requests.push_back(&request);
    // One condition serves both directions. Waking a single waiter might pick another caller
    // waiting for its result and leave the starter asleep, so all are woken.
    m_ready.notify_all();
    m_ready.wait(lock, [&] { return request.done; });
}

void PosixProcesses::serve()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_ready.wait(lock, [&] { return m_stopping || !m_requests.empty(); });
        if (m_requests.empty())
            return;
        auto* request = m_requests.front();
        m_requests.pop_front();
        // Unlocked during the start so that other callers can queue theirs meanwhile.
        lock.unlock();
        (*request->start)();
        lock.lock();
        // Set under the lock, and the request is not touched afterwards: once the lock is released
        // its caller may return and destroy it.
        request->done = true;
        m_ready.notify_all();
    }
}

}
