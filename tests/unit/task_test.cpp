// Pontis.Task with real child processes, driven by page script.

#include "bridge/convert.h"
#include "commands/system/task.h"
#include "platform/fake/fake_web_view.h"
#include "platform/launch_environment.h"
#include "platform/linux/posix_process.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

#include <chrono>
#include <thread>

using namespace pontis;
using namespace std::chrono_literals;

// Drives one Task command from page script and lets it start real programs. Callbacks given as
// `done` append their record to the page's `results`, so the length of that array counts the runs
// that have ended.
class TaskCommand : public test::PageEnvironment {
protected:
    void SetUp() override
    {
        PageEnvironment::SetUp();
        // The process service is in place before the Task is made, so the order holds whether the
        // command looks it up when built or at launch.
        platform::install<platform::Processes>(std::make_shared<linux_platform::PosixProcesses>());
        task = std::make_shared<commands::Task>(controller);
        install("Task", task);
        page().set_global("dir", bridge::make_string(page().context(), dir.path().string()));
        eval("var results = []; function done(r) { results.push(r); }");
    }
    void TearDown() override
    {
        // The command was built on the controller, so the fixture lets go of it before the base
        // class takes the environment down.
        task.reset();
        PageEnvironment::TearDown();
    }
    bool wait_for_results(int count)
    {
        // The count is cumulative, since `results` is not emptied between runs: a test's second
        // run waits for 2, not for 1.
        return main_queue->run_until([&] { return eval("results.length").as_number() >= count; });
    }
    // Runs the main queue and `step` until `done` holds, for what arrives
    // without a main-queue task (log lines, a started process).
    bool poll(
        std::function<bool()> const& done, std::function<void()> const& step = [] {})
    {
        // Gives up after 20 seconds and returns false. Within a pass `step` comes before the drain
        // and the drain before `done`, so work that `step` posts to the main queue can already
        // count in the same pass.
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            step();
            main_queue->drain();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    test::TempDir dir;
    std::shared_ptr<commands::Task> task;
};

TEST_F(TaskCommand, NothingWithoutAProgram)
{
    // Before a create there is no program to configure, so the assignments are dropped and the
    // properties read back as their defaults.
    eval("Task.launch(); Task.terminate(); Task.pipeOutput = true; Task.arguments = ['x']; Task.currentDirectoryPath = '/'");
    EXPECT_EQ(eval("[Task.pipeOutput, Task.arguments, Task.isRunning, Task.currentDirectoryPath]"),
        Value(Array { false, Value {}, false, Value {} }));
    // An ignored launch is silent too: it leaves no task on the main queue and no log line.
    EXPECT_EQ(main_queue->pending(), 0u);
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(TaskCommand, CapturedOutputAndTheRecord)
{
    EXPECT_EQ(eval("var t = Task.create('/bin/echo', done); t === Task"), Value(true));
    eval("Task.arguments = ['hello']; Task.pipeOutput = true");
    // waitUntilExit was not set here, so this also fixes its default as true.
    EXPECT_EQ(eval("[Task.arguments, Task.pipeOutput, Task.waitUntilExit]"), Value(Array { Array { "hello" }, true, true }));
    eval("Task.launch()");
    ASSERT_TRUE(wait_for_results(1));
    EXPECT_EQ(eval("Object.keys(results[0])"), Value(Array { "status", "stdOut", "stdIn", "stdErr" }));
    // Only stdOut is text here. In JavaScript typeof yields "object" for null as well, so this
    // check does not tell a null from a real object.
    EXPECT_EQ(eval("[results[0].status, results[0].stdOut, typeof results[0].stdIn, typeof results[0].stdErr]"),
        Value(Array { 0, "hello\n", "object", "object" }));
    // The run is over: everything it set up is gone.
    EXPECT_EQ(eval("[Task.arguments, Task.pipeOutput, Task.isRunning, Task.callback]"), Value(Array { Value {}, false, false, Value {} }));
    // With the setup cleared by the finished run, another launch needs a new create first; without
    // one nothing starts.
    eval("Task.launch()");
    EXPECT_EQ(eval("Task.isRunning"), Value(false));
}

TEST_F(TaskCommand, StatusWorkingFolderArgumentsAndUncapturedOutput)
{
    eval("Task.create('/bin/sh', done); Task.arguments = ['-c', 'exit 3']; Task.launch()");
    ASSERT_TRUE(wait_for_results(1));
    EXPECT_EQ(eval("results[0].status"), Value(3));
    // Without pipeOutput the record still has a stdOut member, but it is not a string.
    EXPECT_EQ(eval("typeof results[0].stdOut"), Value("object"));

    // With `sh -c` the first argument after the script becomes $0, so 'x' is $0 and the number 12
    // arrives as the text "12" in $1. The trailing null must not stop the launch.
    eval("Task.create('/bin/sh', done); Task.arguments = ['-c', 'pwd; echo \"$1\"', 'x', 12, null];"
         " Task.currentDirectoryPath = dir; Task.pipeOutput = true; Task.launch()");
    ASSERT_TRUE(wait_for_results(2));
    EXPECT_EQ(eval("results[1].stdOut"), Value(dir.path().string() + "\n12\n"));
}

TEST_F(TaskCommand, ProgramsGetTheUsersEnvironment)
{
    // The shell's own choices for its engine stay out of the page's programs.
    setenv("PONTIS_TEST_CHOICE", "the user's", 1);
    // A changed variable must reach the program with the value it had before the change, and one
    // that the shell introduced must not reach it at all. `${NAME-unset}` prints "unset" only for
    // a variable that does not exist, so an empty value would show up as a difference.
    pontis::platform::LaunchEnvironment::change("PONTIS_TEST_CHOICE", "the shell's");
    pontis::platform::LaunchEnvironment::change("PONTIS_TEST_SHELL_ONLY", "1");
    eval("Task.create('/bin/sh', done); Task.arguments = ['-c', 'echo "
         "\"$PONTIS_TEST_CHOICE|${PONTIS_TEST_SHELL_ONLY-unset}|${PONTIS_LAUNCH_ENVIRONMENT-unset}\"'];"
         " Task.pipeOutput = true; Task.launch()");
    ASSERT_TRUE(wait_for_results(1));
    EXPECT_EQ(eval("results[0].stdOut"), Value("the user's|unset|unset\n"));
    // The environment belongs to the whole test process, so the variables and the record that
    // change() keeps are removed, or later tests would inherit them.
    unsetenv("PONTIS_TEST_CHOICE");
    unsetenv("PONTIS_TEST_SHELL_ONLY");
    unsetenv(pontis::platform::LaunchEnvironment::RecordVariable);
}

TEST_F(TaskCommand, TerminateGivesTheSignalNumber)
{
    eval("Task.create('/bin/sleep', done); Task.arguments = ['30']; Task.launch()");
    EXPECT_EQ(eval("Task.isRunning"), Value(true));
    // terminate() is repeated on each pass, so the test does not depend on the program having
    // started by the time of the first call.
    ASSERT_TRUE(poll([&] { return eval("results.length").as_number() == 1; }, [&] { eval("Task.terminate()"); }));
    // 15 is SIGTERM. The status is the bare signal number, not the 143 (128 + 15) that a shell
    // would report.
    EXPECT_EQ(eval("results[0].status"), Value(15));
}

TEST_F(TaskCommand, ProgramsThatCannotRunAreLoggedAndMayBeTriedAgain)
{
    eval("Task.create('/no/such/program', done); Task.launch()");
    std::string const missing = "Problem Running Task: launch path not accessible: /no/such/program: No such file or directory";
    // A failed start shows in the log and in isRunning falling back to false, not through the
    // callback, so the test has to poll for both.
    ASSERT_TRUE(poll([&] { return log->contains(missing) && !eval("Task.isRunning").as_bool(); }));
    // Unlike a finished run, a failed one keeps its setup: the same program is tried again without
    // a new create, and the message is logged a second time.
    eval("Task.launch()");
    ASSERT_TRUE(poll([&] { return log->count(missing) == 2 && !eval("Task.isRunning").as_bool(); }));

    dir.write("script.txt", "#!/bin/sh\necho hi\n");
    eval("Task.create(dir, done); Task.launch()");
    ASSERT_TRUE(poll([&] { return log->lines().size() == 3 && !eval("Task.isRunning").as_bool(); }));
    EXPECT_EQ(log->lines()[2], "Problem Running Task: launch path not executable: " + dir.path().string() + ": Is a directory");
    eval("Task.create(dir + '/script.txt', done); Task.launch()");
    ASSERT_TRUE(poll([&] { return log->lines().size() == 4 && !eval("Task.isRunning").as_bool(); }));
    // rfind with position 0 can match only at the start, so this is a prefix check that leaves the
    // path and the reason open.
    EXPECT_EQ(log->lines()[3].rfind("Problem Running Task: launch path not executable: ", 0), 0u);
    // /bin/pwd itself can run, so this failure comes from the working folder alone, and the
    // message names the folder instead of the program.
    eval("Task.create('/bin/pwd', done); Task.currentDirectoryPath = dir + '/gone'; Task.launch()");
    ASSERT_TRUE(poll([&] { return log->lines().size() == 5 && !eval("Task.isRunning").as_bool(); }));
    EXPECT_EQ(log->lines()[4], "Problem Running Task: working directory does not exist: " + dir.path().string() + "/gone");
    main_queue->drain();
    // Five failed launches have been logged by now, and none of them called `done`, even after the
    // queue is drained once more.
    EXPECT_EQ(eval("results.length"), Value(0));
}

TEST_F(TaskCommand, NotWaitingLeavesNothingToTerminate)
{
    dir.write("go", "");
    // The script loops for as long as the file "go" exists (its path is $0), so the test decides
    // when the program ends. waitUntilExit is set before the create and has to survive it.
    eval("Task.waitUntilExit = false; Task.create('/bin/sh', done);"
         " Task.arguments = ['-c', 'while [ -e \"$0\" ]; do sleep 0.01; done; exit 4', dir + '/go']; Task.launch()");
    // The program is still looping here, because "go" has not been removed; isRunning is false
    // only because nobody waits for it.
    ASSERT_TRUE(poll([&] { return !eval("Task.isRunning").as_bool(); }));
    eval("Task.terminate(); Task.launch()");
    std::filesystem::remove(dir / "go");
    ASSERT_TRUE(wait_for_results(1));
    // Status 4 is the script's own exit code. Had terminate() reached the program, the status
    // would be 15.
    EXPECT_EQ(eval("[results[0].status, Task.waitUntilExit]"), Value(Array { 4, false }));
}

TEST_F(TaskCommand, ANewCreateDropsTheRunningProgram)
{
    dir.write("go", "");
    eval("var first = []; Task.create('/bin/sh', function (r) { first.push(r); });"
         " Task.arguments = ['-c', 'while [ -e \"$0\" ]; do sleep 0.01; done', dir + '/go']; Task.launch();"
         " Task.create('/bin/echo', done); Task.pipeOutput = true; Task.arguments = ['second']");
    std::filesystem::remove(dir / "go");
    // The first program's end reaches the main thread once, and is dropped there.
    std::size_t ran = 0;
    // `ran` adds up the tasks the main queue has executed. Waiting for the first one before the
    // second launch makes sure the old program's end is delivered while the new setup is in place,
    // which it must not disturb.
    ASSERT_TRUE(poll([&] { return ran > 0; }, [&] { ran += main_queue->drain(); }));
    eval("Task.launch()");
    ASSERT_TRUE(wait_for_results(1));
    EXPECT_EQ(eval("[first.length, results[0].stdOut]"), Value(Array { 0, "second\n" }));
}

TEST_F(TaskCommand, TheResetUndoesWhatTheCallbackPrepared)
{
    // The callback prepares a new program before the finished run is cleared. The reset that
    // follows wipes this as well, so the environment A is gone and the launch below starts
    // nothing.
    eval("Task.create('/bin/true', function (r) { results.push(r); Task.create('/bin/echo', done); Task.environment = {A: '1'}; });"
         " Task.environment = {B: '2'}; Task.launch()");
    EXPECT_EQ(eval("Task.environment"), Value(Dictionary { { "B", "2" } }));
    ASSERT_TRUE(wait_for_results(1));
    EXPECT_EQ(eval("[Task.environment, Task.arguments]"), Value(Array { Value {}, Value {} }));
    eval("Task.launch()");
    EXPECT_EQ(eval("Task.isRunning"), Value(false));
}

TEST_F(TaskCommand, LargeOutputArrivesWhole)
{
    // 67108864 bytes are 64 MiB. Each zero byte becomes one character, so the length equals the
    // byte count, and reading index 67108863 proves the last one arrived.
    eval("Task.create('/usr/bin/head', done); Task.arguments = ['-c', '67108864', '/dev/zero']; Task.pipeOutput = true; Task.launch()");
    ASSERT_TRUE(wait_for_results(1));
    EXPECT_EQ(
        eval("[results[0].status, results[0].stdOut.length, results[0].stdOut.charCodeAt(67108863)]"), Value(Array { 0, 67108864, 0 }));
}

#include "commands/configured_commands.h"

TEST(ConfiguredCommands, DefaultsFileAndTaskAreConfigurableByTheirExportName)
{
    for (char const* name : { "Defaults", "File", "Task" }) {
        SCOPED_TRACE(name);
        auto factory = commands::configured_command_factory(name);
        ASSERT_TRUE(factory);
        // The factory is called with a null controller, so building one of these commands and
        // asking for its export name must not need a controller.
        EXPECT_EQ(factory(nullptr)->export_name(), name);
    }
}
