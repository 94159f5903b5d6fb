// Many programs at once through Pontis.Task: programs that never end, one
// that floods its standard error, a hundred short ones and a large output,
// with a background queue of a single worker so that any program holding a
// worker would stop everything after it.

#include "bridge/convert.h"
#include "commands/storage/file.h"
#include "commands/system/task.h"
#include "platform/linux/posix_process.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"
#include "support/task_thread.h"

#include <fcntl.h>
#include <unistd.h>

using namespace pontis;

namespace {

// The background queue at its narrowest: one worker, tasks in order.
class SerialQueue final : public platform::BackgroundQueue {
public:
    void async(Task task) override { m_worker.post(std::move(task)); }

private:
    test::TaskThread m_worker;
};

// Standard error goes nowhere while a program floods it.
class QuietStandardError {
public:
    QuietStandardError()
        : m_saved(::dup(STDERR_FILENO))
    {
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStandardError()
    {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved;
};

constexpr int endless = 8;
constexpr int short_ones = 100;

}

class TaskStress : public test::PageEnvironment {
protected:
    void SetUp() override
    {
        PageEnvironment::SetUp();
        platform::install<platform::BackgroundQueue>(std::make_shared<SerialQueue>());
        platform::install<platform::Processes>(std::make_shared<linux_platform::PosixProcesses>());
        for (int i = 0; i < endless + short_ones + 1; ++i) {
            tasks.push_back(std::make_shared<commands::Task>(controller));
            install("T" + std::to_string(i), tasks.back());
        }
        file = std::make_shared<commands::File>(controller);
        install("File", file);
        page().set_global("dir", bridge::make_string(page().context(), dir.path().string()));
        eval("var ended = {}; function record(i) { return function (r) { ended[i] = r; }; }");
    }
    void TearDown() override
    {
        tasks.clear();
        file.reset();
        PageEnvironment::TearDown();
    }
    bool wait_for(std::string const& condition)
    {
        return main_queue->run_until([&] { return eval(condition).as_bool(); }, std::chrono::seconds(60));
    }

    test::TempDir dir;
    std::vector<std::shared_ptr<commands::Task>> tasks;
    std::shared_ptr<commands::File> file;
};

TEST_F(TaskStress, EndlessProgramsHoldNoWorkerAndTerminateEndsThem)
{
    QuietStandardError quiet;
    // Seven that sleep for ever and one that writes to its standard error
    // without end.
    eval("for (var i = 0; i < 7; i++) { this['T' + i].create('/bin/sleep', record(i)); this['T' + i].arguments = ['100000']; this['T' + "
         "i].launch(); }"
         "T7.create('/bin/sh', record(7)); T7.arguments = ['-c', 'while :; do echo flood flood flood flood >&2; done']; T7.launch();");
    ASSERT_TRUE(wait_for("[0,1,2,3,4,5,6,7].every(function (i) { return this['T' + i].isRunning; }, this)"));

    // A hundred short programs after them, each from its own Task, and
    // background file work, all finish while the eight run.
    eval("for (var i = 8; i < 108; i++) { var t = this['T' + i]; t.create('/bin/echo', record(i)); t.arguments = ['run', String(i)];"
         " t.pipeOutput = true; t.launch(); }");
    dir.write("hashed.txt", "abc");
    eval("var digest; File.getFileHashAsyncWithCallback(dir + '/hashed.txt', function (d) { digest = d; })");
    ASSERT_TRUE(wait_for("Object.keys(ended).length === 100 && digest !== undefined"));
    EXPECT_EQ(eval("digest"), Value("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(eval("var bad = []; for (var i = 8; i < 108; i++) if (ended[i].status !== 0 || ended[i].stdOut !== 'run ' + i + '\\n') "
                   "bad.push(i); bad"),
        Value(Array {}));
    EXPECT_EQ(eval("[0,1,2,3,4,5,6,7].filter(function (i) { return i in ended; })"), Value(Array {}));

    // A large output beside the flood arrives whole.
    eval("T108.create('/usr/bin/head', record(108)); T108.arguments = ['-c', '33554432', '/dev/zero']; T108.pipeOutput = true; "
         "T108.launch()");
    ASSERT_TRUE(wait_for("108 in ended"));
    EXPECT_EQ(eval("[ended[108].status, ended[108].stdOut.length]"), Value(Array { 0, 33554432 }));

    // The eight end when told to, each with the termination signal.
    eval("for (var i = 0; i < 8; i++) this['T' + i].terminate()");
    ASSERT_TRUE(wait_for("[0,1,2,3,4,5,6,7].every(function (i) { return i in ended; })"));
    EXPECT_EQ(eval("[0,1,2,3,4,5,6,7].map(function (i) { return ended[i].status; })"), Value(Array { 15, 15, 15, 15, 15, 15, 15, 15 }));
}

TEST(ProcessFollowing, AnOutputFarLargerThanThePipeIsCapturedInOneBufferBesideEndlessPrograms)
{
    auto processes = std::make_shared<linux_platform::PosixProcesses>();
    std::vector<std::shared_ptr<platform::Process>> sleepers;
    std::string error;
    for (int i = 0; i < endless; ++i) {
        auto sleeper = processes->make_process();
        sleeper->set_launch_path("/bin/sleep");
        sleeper->set_arguments(std::vector<std::string> { "100000" });
        ASSERT_TRUE(sleeper->launch(error)) << error;
        sleeper->when_ended([] {});
        sleepers.push_back(sleeper);
    }
    auto big = processes->make_process();
    big->set_launch_path("/usr/bin/head");
    big->set_arguments(std::vector<std::string> { "-c", "268435456", "/dev/zero" });
    ASSERT_TRUE(big->set_captures_output(true));
    ASSERT_TRUE(big->launch(error)) << error;
    big->wait_until_exit();
    ByteBuffer output = big->captured_output()->take_all();
    EXPECT_EQ(big->termination_status(), 0);
    EXPECT_EQ(output.size(), 268435456u);
    // Never more room than twice the output.
    EXPECT_LE(output.capacity(), 2 * output.size());
    EXPECT_EQ(output.view().find_first_not_of('\0'), std::string::npos);
    for (auto& sleeper : sleepers) {
        sleeper->terminate();
        sleeper->wait_until_exit();
        EXPECT_EQ(sleeper->termination_status(), 15);
    }
}
