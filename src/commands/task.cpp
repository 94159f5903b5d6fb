#include "commands/task.h"

#include "bridge/js_string.h"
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
                                  .method<&Task::createTaskWithCallback>("createTask:withCallback:", "create")
                                  .method<&Task::launch>("launch")
                                  .method<&Task::terminate>("terminate")
                                  .readwrite<&Task::callback, &Task::setCallback>("callback")
                                  .readonly<&Task::isRunning>("isRunning")
                                  .readwrite<&Task::waitUntilExit, &Task::setWaitUntilExit>("waitUntilExit")
                                  .readwrite<&Task::pipeOutput, &Task::setPipeOutput>("pipeOutput")
                                  .readwrite<&Task::arguments, &Task::setArguments>("arguments")
                                  .readwrite<&Task::environment, &Task::setEnvironment>("environment")
                                  .readwrite<&Task::currentDirectoryPath, &Task::setCurrentDirectoryPath>("currentDirectoryPath")
                                  .build();
    return table;
}

namespace {

// The page's array as texts (ToString of each item); nothing for a value
// that is no array.
std::optional<std::vector<std::string>> script_strings(bridge::ScriptValue const& value)
{
    JSContextRef context = value.context();
    if (!value.is_set() || !JSValueIsArray(context, value.value()))
        return std::nullopt;
    auto array = const_cast<JSObjectRef>(value.value());
    bridge::JSString length_name("length");
    JSValueRef exception = nullptr;
    double length = JSValueToNumber(context, JSObjectGetProperty(context, array, length_name.get(), &exception), &exception);
    std::vector<std::string> items;
    for (unsigned i = 0; !exception && i < length && i < (1u << 16); ++i) {
        JSValueRef item = JSObjectGetPropertyAtIndex(context, array, i, &exception);
        JSStringRef text = exception ? nullptr : JSValueToStringCopy(context, item, &exception);
        if (!text)
            return std::nullopt;
        items.push_back(bridge::to_utf8(text));
        JSStringRelease(text);
    }
    if (exception)
        return std::nullopt;
    return items;
}

}

Task::Task(std::shared_ptr<PageController> const& controller) : Command(controller) { }

std::shared_ptr<Task> Task::createTaskWithCallback(Text path, bridge::ScriptValue callback)
{
    // 1. A new program replaces the old one, which is no longer followed.
    auto self = std::static_pointer_cast<Task>(shared_from_this());
    auto* processes = platform::get<platform::Processes>();
    if (!processes) {
        log_format("Problem Running Task: %@", "external programs cannot be run here");
        m_run.reset();
        return self;
    }
    m_run = std::make_shared<Run>();
    m_run->process = processes->make_process();
    // 2. The callback, kept for the end of the run.
    if (!callback.is_undefined() && !callback.is_null())
        m_callback = bridge::Callback(callback, *this);
    // 3. The program, and a fresh process's settings: no environment of its
    // own, output not captured.
    m_run->process->set_launch_path(path.has_value() ? *path : std::string());
    m_environment = {};
    m_pipe_output = false;
    return self;
}

void Task::setArguments(bridge::ScriptValue arguments)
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

void Task::setCurrentDirectoryPath(Text path)
{
    if (m_run && path.has_value())
        m_run->process->set_current_directory_path(*path);
}

void Task::setPipeOutput(bool pipe)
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

bool Task::isRunning() const
{
    return m_run && m_run->running;
}

void Task::setCallback(bridge::ScriptValue callback)
{
    m_callback = bridge::Callback(callback, *this);
}

void Task::launch()
{
    // 1. One start per prepared program.
    if (!m_run || m_run->launched || m_run->running)
        return;
    // 2. Starting counts as running from here, so a second launch() before
    // the worker gets to it does nothing.
    m_run->running = true;
    std::weak_ptr<Task> self = std::static_pointer_cast<Task>(shared_from_this());
    auto job = [self, run = m_run, wait = m_wait_until_exit] { start(self, run, wait); };
    if (auto background = platform::get_shared<platform::BackgroundQueue>())
        background->async(std::move(job));
    else
        job();
}

void Task::start(std::weak_ptr<Task> task, std::shared_ptr<Run> run, bool wait)
{
    // 1. Start the program; a failure leaves it prepared for another try.
    std::string error;
    if (!run->process->launch(error)) {
        log_format("Problem Running Task: %@", error);
        run->running = false;
        return;
    }
    run->launched = true;
    // 2. Wait here, or let another worker follow a program not waited for.
    if (wait) {
        run->process->wait_until_exit();
        taskDidTerminate(task, run);
        run->running = false;
        return;
    }
    run->running = false;
    auto follow = [task, run] {
        run->process->wait_until_exit();
        taskDidTerminate(task, run);
    };
    if (auto background = platform::get_shared<platform::BackgroundQueue>())
        background->async(std::move(follow));
    else
        follow();
}

void Task::taskDidTerminate(std::weak_ptr<Task> const& task, std::shared_ptr<Run> const& run)
{
    // 1. The record, built on the thread that saw the end.
    Dictionary record;
    record.set("status", run->process->termination_status());
    if (run->process->captures_output())
        record.set("stdOut", run->process->take_captured_output());
    else
        record.set("stdOut", std::make_shared<TaskChannel>(STDOUT_FILENO));
    record.set("stdIn", std::make_shared<TaskChannel>(STDIN_FILENO));
    record.set("stdErr", std::make_shared<TaskChannel>(STDERR_FILENO));
    // 2. The callback and the reset on the main thread; this thread waits.
    Value const result = std::move(record);
    auto finish = [&] {
        if (auto owner = task.lock())
            owner->finishRun(run, result);
    };
    auto main_queue = platform::get_shared<platform::MainQueue>();
    if (main_queue)
        main_queue->sync(finish);
    else
        finish();
}

void Task::finishRun(std::shared_ptr<Run> const& run, Value const& record)
{
    // A program dropped by a later create() ends unheard.
    if (run != m_run)
        return;
    bridge::Callback callback = m_callback;
    callback.call({ record });
    reset();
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
