#pragma once

// Pontis.Task: one external program at a time. The page names the program
// and a callback, sets arguments, a working folder and output capture, and
// launches; the program starts on a background worker, the process service
// follows it to its end, and the callback receives its status and output
// on the main thread.

#include "bridge/callback.h"
#include "bridge/export_table.h"
#include "bridge/script_value.h"
#include "commands/page/command.h"
#include "foundation/byte_buffer.h"
#include "foundation/maybe.h"
#include "foundation/value.h"

#include <atomic>
#include <memory>

namespace pontis::platform {
class Process;
}

namespace pontis::bridge {
class BufferText;
}

namespace pontis::commands {

// A standard channel of a program as the page sees it: an object with no
// members of its own.
class TaskChannel : public bridge::Exported {
    PONTIS_SCRIPT_CLASS
public:
    explicit TaskChannel(int descriptor)
        : m_descriptor(descriptor)
    { }
    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

class Task : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Task(std::shared_ptr<PageController> const& controller);

    // createTask:withCallback:
    std::shared_ptr<Task> create_task(Text path, bridge::ScriptValue callback);
    void launch();
    void terminate();

    Value arguments() const;
    void set_arguments(bridge::ScriptValue arguments);
    Value environment() const { return m_environment; }
    void set_environment(Value environment) { m_environment = std::move(environment); }
    Text current_directory_path() const { return {}; }
    void set_current_directory_path(Text path);
    bool pipe_output() const { return m_pipe_output; }
    void set_pipe_output(bool pipe);
    bool wait_until_exit() const { return m_wait_until_exit; }
    void set_wait_until_exit(bool wait) { m_wait_until_exit = wait; }
    bool is_running() const;
    bridge::ScriptValue callback() const { return m_callback.function(); }
    void set_callback(bridge::ScriptValue callback);

private:
    // One prepared program and what the worker reports of it.
    struct Run {
        std::shared_ptr<platform::Process> process;
        std::atomic<bool> running { false };
        std::atomic<bool> launched { false };
        // The captured output as it becomes the page's string, made at the
        // launch when a callback is there to receive it (main thread only).
        std::shared_ptr<bridge::BufferText> text;
    };

    static void start(std::weak_ptr<Task> task, std::shared_ptr<Run> run, bool wait);
    // What the end of a run tells the page.
    struct Outcome {
        int status { 0 };
        bool captured { false };
    };

    static void task_did_terminate(std::weak_ptr<Task> const& task, std::shared_ptr<Run> const& run, bool waited);
    // The task while `run` is still its program; null (and the run let go)
    // once a later create() dropped it.
    static std::shared_ptr<Task> owner_following(std::weak_ptr<Task> const& task, std::shared_ptr<Run> const& run, bool waited);
    static void finish_run(std::weak_ptr<Task> const& task, std::shared_ptr<Run> const& run, Outcome outcome, bool waited);
    static void convert(std::weak_ptr<Task> const& task, std::shared_ptr<Run> const& run, int status,
        std::shared_ptr<bridge::BufferText> const& text, bool waited);
    // Converts what output is ready while the program still runs.
    static void convert_while_running(std::weak_ptr<Task> const& task, std::weak_ptr<Run> const& run);
    void follow_output();
    // Calls the page with the record, then resets for the next run.
    void deliver(std::shared_ptr<Run> const& run, int status, bridge::BufferText* output, bool waited);
    void reset();

    std::shared_ptr<Run> m_run;
    bridge::Callback m_callback;
    Value m_environment;
    bool m_pipe_output { false };
    bool m_wait_until_exit { true };
};

}
