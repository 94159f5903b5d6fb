#include "commands/system/task.h"

#include "bridge/convert.h"
#include "bridge/js_string.h"
#include "bridge/page_text.h"
#include "commands/page/page_args.h"
#include "foundation/log.h"
#include "platform/main_queue.h"
#include "platform/process.h"
#include "platform/services.h"

#include <unistd.h>

namespace pontis::commands {

bridge::ScriptClass const& TaskChannel::exports()
{
    static auto const table = bridge::ExportTable<TaskChannel>("FileHandle").build();
    return table;
}

bridge::ScriptClass const& Task::exports()
{
    static auto const table = bridge::ExportTable<Task>("Task")
                                  .method<&Task::create_task>("createTask:withCallback:", "create")
                                  .method<&Task::launch>("launch")
                                  .method<&Task::terminate>("terminate")
                                  .readwrite<&Task::callback, &Task::set_callback>("callback")
                                  .readonly<&Task::is_running>("isRunning")
                                  .readwrite<&Task::wait_until_exit, &Task::set_wait_until_exit>("waitUntilExit")
                                  .readwrite<&Task::pipe_output, &Task::set_pipe_output>("pipeOutput")
                                  .readwrite<&Task::arguments, &Task::set_arguments>("arguments")
                                  .readwrite<&Task::environment, &Task::set_environment>("environment")
                                  .readwrite<&Task::current_directory_path, &Task::set_current_directory_path>("currentDirectoryPath")
                                  .build();
    return table;
}

namespace {

// The page's array as texts (ToString of each item); nothing for a value
// that is no array.
std::optional<std::vector<std::string>> script_strings(bridge::ScriptValue const& value)
{
    std::vector<std::string> items;
    bool whole = take_array_items(value, [&](JSValueRef item) {
        JSValueRef exception = nullptr;
        JSStringRef text = JSValueToStringCopy(value.context(), item, &exception);
        if (!text)
            return false;
        items.push_back(bridge::to_utf8(text));
        JSStringRelease(text);
        return true;
    });
    if (!whole)
        return std::nullopt;
    return items;
}

}

Task::Task(std::shared_ptr<PageController> const& controller)
    : Command(controller)
{ }

std::shared_ptr<Task> Task::create_task(Text path, bridge::ScriptValue callback)
{
    // A new program replaces the old one, which is no longer followed.
    auto self = std::static_pointer_cast<Task>(shared_from_this());
    auto* processes = platform::get<platform::Processes>();
    if (!processes) {
        log_format("Problem Running Task: %@", "external programs cannot be run here");
        m_run.reset();
        return self;
    }
    m_run = std::make_shared<Run>();
    m_run->process = processes->make_process();
    // The callback, kept for the end of the run.
    if (!callback.is_undefined() && !callback.is_null())
        m_callback = bridge::Callback(callback, *this);
    // The program, and a fresh process's settings: no environment of its
    // own, output not captured.
    m_run->process->set_launch_path(path.has_value() ? *path : std::string());
    m_environment = {};
    m_pipe_output = false;
    return self;
}

void Task::set_arguments(bridge::ScriptValue arguments)
{
    if (m_run)
        m_run->process->set_arguments(script_strings(arguments));
}

Value Task::arguments() const
{
    if (!m_run)
        return {};
    auto items = m_run->process->arguments();
    if (!items)
        return {};
    Array texts;
    for (auto const& item : *items)
        texts.emplace_back(item);
    return texts;
}

void Task::set_current_directory_path(Text path)
{
    if (m_run && path.has_value())
        m_run->process->set_current_directory_path(*path);
}

void Task::set_pipe_output(bool pipe)
{
    if (!pipe) {
        m_pipe_output = false;
        if (m_run)
            m_run->process->set_captures_output(false);
        return;
    }
    if (m_run && m_run->process->set_captures_output(true))
        m_pipe_output = true;
}

bool Task::is_running() const
{
    return m_run && m_run->running;
}

void Task::set_callback(bridge::ScriptValue callback)
{
    m_callback = bridge::Callback(callback, *this);
}

void Task::launch()
{
    // One start per prepared program.
    if (!m_run || m_run->launched || m_run->running)
        return;
    // Starting counts as running from here, so a second launch() before
    // the worker gets to it does nothing.
    m_run->running = true;
    follow_output();
    std::weak_ptr<Task> self = std::static_pointer_cast<Task>(shared_from_this());
    auto job = [self, run = m_run, wait = m_wait_until_exit] { start(self, run, wait); };
    if (auto background = platform::get_shared<platform::BackgroundQueue>())
        background->async(std::move(job));
    else
        job();
}

void Task::follow_output()
{
    // The output becomes the page's string while the program still writes
    // it, a chunk per idle turn of the main loop: by the end only the last
    // piece and the join are left, and the chunks go back to the reader
    // warm. Without a callback yet, the output waits for the end.
    bridge::ScriptValue function = m_callback.function();
    auto chunks = m_pipe_output ? m_run->process->captured_output() : nullptr;
    auto main_queue = platform::get_shared<platform::MainQueue>();
    if (!chunks || !function.is_set() || !main_queue)
        return;
    m_run->text = std::make_shared<bridge::BufferText>(function.context(), chunks, bridge::IllFormed::Replace);
    std::weak_ptr<Task> task = std::static_pointer_cast<Task>(shared_from_this());
    std::weak_ptr<Run> run = m_run;
    std::weak_ptr<platform::MainQueue> queue = main_queue;
    // Heard on the reading thread; holds nothing that holds the chunks.
    chunks->set_listener([task, run, queue] {
        if (auto main = queue.lock())
            main->async_when_idle([task, run] { convert_while_running(task, run); });
    });
}

void Task::convert_while_running(std::weak_ptr<Task> const& task, std::weak_ptr<Run> const& weak_run)
{
    auto owner = task.lock();
    auto run = weak_run.lock();
    if (!owner || !run || run != owner->m_run || !run->text)
        return;
    // One piece per turn; the end of the run finishes the text.
    if (!run->text->has_ready_piece() || run->text->step())
        return;
    if (run->text->has_ready_piece()) {
        if (auto main_queue = platform::get_shared<platform::MainQueue>())
            main_queue->async_when_idle([task, weak_run] { convert_while_running(task, weak_run); });
    }
}

void Task::start(std::weak_ptr<Task> task, std::shared_ptr<Run> run, bool wait)
{
    // A failed start leaves the program prepared for another try.
    std::string error;
    if (!run->process->launch(error)) {
        log_format("Problem Running Task: %@", error);
        run->running = false;
        return;
    }
    run->launched = true;
    // The end is followed by the process service, never by this worker, so
    // a program that runs for ever holds no thread; a program not waited
    // for stops counting as running here.
    if (!wait)
        run->running = false;
    run->process->when_ended([task, run, wait] { task_did_terminate(task, run, wait); });
}

void Task::task_did_terminate(std::weak_ptr<Task> const& task, std::shared_ptr<Run> const& run, bool waited)
{
    // What the record needs, gathered on the thread that saw the end; the
    // output stays in its chunks, closed by now, for the main thread.
    auto outcome = std::make_shared<Outcome>();
    outcome->status = run->process->termination_status();
    outcome->captured = run->process->captures_output();
    auto finish = [task, run, outcome, waited] { finish_run(task, run, std::move(*outcome), waited); };
    if (auto main_queue = platform::get_shared<platform::MainQueue>())
        main_queue->async(std::move(finish));
    else
        finish();
}

std::shared_ptr<Task> Task::owner_following(std::weak_ptr<Task> const& task, std::shared_ptr<Run> const& run, bool waited)
{
    // A program dropped by a later create() ends unheard. The text is let
    // go on the main thread, whichever thread lets the run go last.
    auto owner = task.lock();
    if (owner && run == owner->m_run)
        return owner;
    run->text.reset();
    if (waited)
        run->running = false;
    return nullptr;
}

void Task::finish_run(std::weak_ptr<Task> const& task, std::shared_ptr<Run> const& run, Outcome outcome, bool waited)
{
    auto owner = owner_following(task, run, waited);
    if (!owner)
        return;
    bridge::ScriptValue function = owner->m_callback.function();
    if (!outcome.captured || !function.is_set()) {
        owner->deliver(run, outcome.status, nullptr, waited);
        return;
    }
    // What is left of the output becomes the page's string a piece per
    // turn of the main loop, so the page keeps running while a large
    // output is converted.
    auto text = run->text;
    if (!text) {
        auto chunks = run->process->captured_output();
        text = chunks ? std::make_shared<bridge::BufferText>(function.context(), chunks, bridge::IllFormed::Replace)
                      : std::make_shared<bridge::BufferText>(function.context(), ByteBuffer(), bridge::IllFormed::Replace);
    }
    convert(task, run, outcome.status, text, waited);
}

void Task::convert(std::weak_ptr<Task> const& task, std::shared_ptr<Run> const& run, int status,
    std::shared_ptr<bridge::BufferText> const& text, bool waited)
{
    auto owner = owner_following(task, run, waited);
    if (!owner)
        return;
    auto main_queue = platform::get_shared<platform::MainQueue>();
    // The program has ended, so its output is closed; output that can
    // never end (nothing was read into it) ends the text as it is.
    while (text->has_ready_piece() && !text->step()) {
        if (main_queue) {
            main_queue->async_when_idle([task, run, status, text, waited] { convert(task, run, status, text, waited); });
            return;
        }
    }
    owner->deliver(run, status, text.get(), waited);
}

void Task::deliver(std::shared_ptr<Run> const& run, int status, bridge::BufferText* output, bool waited)
{
    bridge::Callback callback = m_callback;
    JSContextRef protected_in = nullptr;
    JSObjectRef record = nullptr;
    callback.call_with([&](JSContextRef context) -> std::vector<JSValueRef> {
        record = JSObjectMake(context, nullptr, nullptr);
        JSValueProtect(context, record);
        protected_in = context;
        auto set = [&](char const* name, JSValueRef value) {
            bridge::JSString key(name);
            JSObjectSetProperty(context, record, key.get(), value, kJSPropertyAttributeNone, nullptr);
        };
        set("status", JSValueMakeNumber(context, status));
        if (output)
            set("stdOut", output->finish());
        else
            set("stdOut", bridge::wrap_object(context, std::make_shared<TaskChannel>(STDOUT_FILENO)));
        set("stdIn", bridge::wrap_object(context, std::make_shared<TaskChannel>(STDIN_FILENO)));
        set("stdErr", bridge::wrap_object(context, std::make_shared<TaskChannel>(STDERR_FILENO)));
        return { record };
    });
    if (protected_in)
        JSValueUnprotect(protected_in, record);
    run->text.reset();
    reset();
    if (waited)
        run->running = false;
}

void Task::reset()
{
    // Everything the run set up, including what the callback itself did.
    m_run.reset();
    m_callback = bridge::Callback();
    m_environment = {};
    m_pipe_output = false;
}

void Task::terminate()
{
    if (m_run && m_run->running && m_run->launched)
        m_run->process->terminate();
}

}
