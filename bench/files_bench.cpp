// Throughput of file digests against `openssl dgst` and of captured program
// output against `cat` through a pipe, on the same 1 GiB file. One run
// prints every figure.
//
//   pontis_files_bench [folder [read|task]]   (default: the system's
//   temporary folder; "read": only the File.read figure; "task": only the
//   Task output figure, of 1 GiB or the MiB given next)

#include "bridge/convert.h"
#include "commands/storage/file.h"
#include "commands/storage/file_hash.h"
#include "commands/system/task.h"
#include "foundation/utf.h"
#include "platform/fake/capture_log.h"
#include "platform/fake/fake_main_queue.h"
#include "platform/fake/fake_web_view.h"
#include "platform/linux/posix_process.h"
#include "platform/linux/thread_pool.h"
#include "platform/services.h"
#include "shell/window_controller.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace pontis;
namespace fs = std::filesystem;

namespace {

// Compares file digests, captured program output and file reading with command-line tools handling
// the same bytes. Work is passed as a closure to a best-of-three timer, and the two times go to a
// report that turns them into throughput and a ratio against a goal. The parts that go through a
// page install the platform services they need, build a view and controller, run a script, and
// uninstall the services before returning. The run that follows one task's output differs: it goes
// once and watches peak memory and the longest main-queue turn.
constexpr std::size_t gib = std::size_t(1) << 30;
// The captures read only this much from the front of the 1 GiB file.
constexpr std::size_t capture_size = std::size_t(256) << 20;
constexpr int rounds = 3;

// Runs the work three times and keeps the shortest time, the one least disturbed by other load.
// The work must therefore be repeatable, and whatever it stores outside is left from the last
// round, not the fastest.
double seconds(std::function<void()> const& work)
{
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void make_file(fs::path const& path, std::size_t size)
{
    // The fixed seed gives the same bytes on each run, so digests and timings can be compared
    // between runs.
    std::mt19937_64 random(42);
    // 131,072 words of 8 bytes make a 1 MiB block. Only whole blocks are written, so a size that
    // is not a multiple of 1 MiB is rounded up.
    std::vector<std::uint64_t> block(1 << 17);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < size; written += block.size() * 8) {
        for (auto& word : block)
            word = random();
        out.write(reinterpret_cast<char const*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
}

// Returns what the command wrote to standard output. The exit status is not looked at, and a pipe
// that cannot be opened gives an empty string.
std::string run_shell(std::string const& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

void report(char const* what, double ours, double theirs, std::size_t bytes, double goal)
{
    double const mib = static_cast<double>(bytes) / (1 << 20);
    // Both times are for the same bytes, so the ratio of speeds is the inverse ratio of times: 2.0
    // s here against 1.9 s for the reference is 0.95, which meets a goal of 0.9.
    double const ratio = theirs / ours;
    std::printf("%-34s %9.0f MiB/s   reference %9.0f MiB/s   ratio %.2fx (goal >= %.1fx) %s\n", what, mib / ours, mib / theirs, ratio, goal,
        ratio >= goal ? "ok" : "BELOW GOAL");
}

// The throughput is worked out for 1 GiB whatever the file holds, so the file must have that size.
// The reference time includes starting a shell and openssl.
void bench_digest(char const* name, char const* openssl_name, std::optional<std::string> (*entry)(std::string const&), fs::path const& file)
{
    std::optional<std::string> digest;
    double ours = seconds([&] { digest = entry(file.string()); });
    std::string theirs_text;
    double theirs = seconds([&] { theirs_text = run_shell(std::string("openssl dgst -") + openssl_name + " -r '" + file.string() + "'"); });
    // With -r openssl prints the digest first and the file name after it. Searching backwards from
    // position 0 can match only at the start, so this is a prefix test.
    bool const same = digest && theirs_text.rfind(*digest, 0) == 0;
    report(name, ours, theirs, gib, 0.9);
    if (!same)
        std::printf("  digests differ: %s vs %s\n", digest.value_or("(none)").c_str(), theirs_text.c_str());
}

// The platform's process service alone: start, drain, wait.
double capture_with_process(std::string const& file, std::size_t& captured)
{
    auto processes = std::make_shared<linux_platform::PosixProcesses>();
    return seconds([&] {
        // A new process object for each round, so starting the program is part of the time.
        auto process = processes->make_process();
        process->set_launch_path("/usr/bin/head");
        process->set_arguments(std::vector<std::string> { "-c", std::to_string(capture_size), file });
        // Capture has to be asked for before the launch, since the output is taken from the
        // process object after it exits.
        process->set_captures_output(true);
        std::string error;
        if (!process->launch(error))
            std::printf("  launch failed: %s\n", error.c_str());
        process->wait_until_exit();
        captured = process->captured_output()->take_all().size();
    });
}

// The page's Task.create(...).launch(), up to the callback holding the
// output as a script string.
double capture_with_task(std::string const& file, double& length)
{
    // The services are process-wide, so they are in place before the controller and task are made.
    // This thread plays the main thread: main-queue work runs only while the queue is pumped
    // below.
    auto main_queue = std::make_shared<fake::FakeMainQueue>();
    platform::install<platform::MainQueue>(main_queue);
    platform::install<platform::BackgroundQueue>(std::make_shared<linux_platform::ThreadPool>(2));
    platform::install<platform::Processes>(std::make_shared<linux_platform::PosixProcesses>());
    install_log_sink(std::make_shared<fake::CaptureLog>());
    auto view = std::make_shared<fake::FakeWebView>();
    auto controller = std::make_shared<shell::WindowController>();
    controller->set_web_view(view);
    auto task = std::make_shared<commands::Task>(controller);
    auto& page = view->main_frame();
    page.set_global("Task", bridge::wrap_object(page.context(), task));
    page.set_global("file", bridge::make_string(page.context(), file));
    double best = seconds([&] {
        // The length starts each round at -1, which no string can have, so the wait below can tell
        // an undelivered result from an empty output.
        page.eval("var length = -1; Task.create('/usr/bin/head', function (r) { length = r.stdOut.length; });"
                  " Task.arguments = ['-c', '"
            + std::to_string(capture_size) + "', file]; Task.pipeOutput = true; Task.launch();");
        // Pumps the main queue until the callback has stored a length, for at most 120 seconds.
        main_queue->run_until([&] { return page.eval("length").as_number() >= 0; }, std::chrono::seconds(120));
        length = page.eval("length").as_number();
    });
    // The local reference and the page's global are both given up before the services are
    // uninstalled.
    task.reset();
    page.eval("Task = undefined");
    platform::uninstall_all();
    return best;
}

// Pontis.File.read of a 100 MiB text file into the page, against reading
// the same bytes alone; the UTF-8 check is timed apart.
void bench_file_read(fs::path const& folder)
{
    constexpr std::size_t size = std::size_t(100) << 20;
    fs::path const text_file = folder / "pontis-bench-100mib.txt";
    {
        // The line is 55 bytes, so 100 MiB ends 45 bytes into a line, just before the word with
        // the accent, and the cut leaves valid UTF-8. Another text or size could split a character
        // and change what is being measured.
        std::string line = "The quick brown fox jumps over the lazy dog, caf\xC3\xA9 \xE2\x9C\x93\n";
        std::string text;
        text.reserve(size + line.size());
        while (text.size() < size)
            text += line;
        text.resize(size);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before anything reads it.
        std::ofstream(text_file, std::ios::binary) << text;
    }
    // Reads the file once so that the first timed round does not wait for the disk.
    run_shell("cat '" + text_file.string() + "' > /dev/null");
    auto main_queue = std::make_shared<fake::FakeMainQueue>();
    platform::install<platform::MainQueue>(main_queue);
    install_log_sink(std::make_shared<fake::CaptureLog>());
    auto view = std::make_shared<fake::FakeWebView>();
    auto controller = std::make_shared<shell::WindowController>();
    controller->set_web_view(view);
    auto file = std::make_shared<commands::File>(controller);
    auto& page = view->main_frame();
    page.set_global("File", bridge::wrap_object(page.context(), file));
    page.set_global("path", bridge::make_string(page.context(), text_file.string()));
    double length = 0;
    // The length counts UTF-16 units, not bytes. A line's 55 bytes are 52 units, so the whole text
    // gives 99,138,097 for 104,857,600 bytes.
    double const into_page = seconds([&] { length = page.eval("File.read(path, 'string').length").as_number(); });
    std::string bytes;
    double const plain = seconds([&] { bytes = run_shell("cat '" + text_file.string() + "'"); });
    bool valid = false;
    // Checks the bytes left by the last reference round, so it must come after that measurement.
    double const check = seconds([&] { valid = is_valid_utf8(bytes); });
    // A goal of 0.2 lets the page's read take up to five times as long as the reference.
    report("100 MiB File.read into the page", into_page, plain, size, 0.2);
    std::printf("  page string length %.0f; the UTF-8 check alone %.0f ms (%s)\n", length, check * 1000, valid ? "valid" : "invalid");
    page.eval("File = undefined");
    file.reset();
    platform::uninstall_all();
    fs::remove(text_file);
}

// Finds the peak resident size the kernel keeps for this process. The six characters of the label
// are skipped, and the number parser passes over the blanks and stops at the unit, so a line
// holding 123456 kB gives 123456. Without such a line the result is 0.
std::size_t peak_rss_kib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoul(line.substr(6));
    return 0;
}

// Standard output (1 GiB unless told) through Task into a page string, once: the peak
// memory it adds against the output's size, and the longest the main thread
// was taken by one main-queue task (the page freezes that long).
void bench_task_output(std::size_t bytes)
{
    auto main_queue = std::make_shared<fake::FakeMainQueue>();
    platform::install<platform::MainQueue>(main_queue);
    platform::install<platform::BackgroundQueue>(std::make_shared<linux_platform::ThreadPool>(2));
    platform::install<platform::Processes>(std::make_shared<linux_platform::PosixProcesses>());
    install_log_sink(std::make_shared<fake::CaptureLog>());
    auto view = std::make_shared<fake::FakeWebView>();
    auto controller = std::make_shared<shell::WindowController>();
    controller->set_web_view(view);
    auto task = std::make_shared<commands::Task>(controller);
    auto& page = view->main_frame();
    page.set_global("Task", bridge::wrap_object(page.context(), task));
    {
        // Writing 5 resets the kernel's peak to the present resident size. Without it an earlier,
        // higher peak could hide what the task adds, so this must come before the first reading.
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    std::size_t const before = peak_rss_kib();
    auto start = std::chrono::steady_clock::now();
    page.eval("var length = -1; Task.create('/usr/bin/head', function (r) { length = r.stdOut.length; });"
              " Task.arguments = ['-c', '"
        + std::to_string(bytes) + "', '/dev/zero']; Task.pipeOutput = true; Task.launch();");
    double longest = 0;
    // Only the drain is timed, not the script that polls the length. A turn that ran nothing
    // sleeps for 1 ms instead of spinning, and is left out of the longest time.
    while (page.eval("length").as_number() < 0) {
        auto t0 = std::chrono::steady_clock::now();
        std::size_t ran = main_queue->drain();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (ran)
            longest = std::max(longest, took);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // KiB divided by 1,048,576 gives GiB: a rise of 3,145,728 KiB is 3.00 GiB, or 3.0 times an
    // output of 1 GiB.
    double added = static_cast<double>(peak_rss_kib() - before) / (1 << 20);
    double output = static_cast<double>(bytes) / gib;
    std::printf("%.2f GiB stdout through Task to a page string: %.1f s in all, peak memory +%.2f GiB (%.1fx the output), longest "
                "main-thread task %.2f s\n",
        output, total, added, added / output, longest);
    task.reset();
    page.eval("Task = undefined");
    platform::uninstall_all();
}

}

int main(int argc, char** argv)
{
    fs::path const folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    fs::path const file = folder / "pontis-bench-1gib.bin";
    // The two single-figure modes return before the 1 GiB file is made.
    if (argc > 2 && std::string(argv[2]) == "read") {
        bench_file_read(folder);
        return 0;
    }
    if (argc > 2 && std::string(argv[2]) == "task") {
        // The size is given in MiB: 512 becomes 536,870,912 bytes.
        bench_task_output(argc > 3 ? std::stoul(argv[3]) << 20 : gib);
        return 0;
    }
    std::printf("making %s ...\n", file.c_str());
    make_file(file, gib);
    // Warm the page cache so every contender reads from memory.
    run_shell("cat '" + file.string() + "' > /dev/null");

    bench_digest("MD5 (FileHash, 4096-byte reads)", "md5", &commands::FileHash::md5_hash_of_file_at_path, file);
    bench_digest("SHA-512 (FileHash, 4096-byte reads)", "sha512", &commands::FileHash::sha512_hash_of_file_at_path, file);
    bench_digest("SHA-1 (FileHash, 4096-byte reads)", "sha1", &commands::FileHash::sha1_hash_of_file_at_path, file);

    // The reference moves the same 256 MiB from head through a pipe into cat. Its output is
    // discarded, so the shell helper collects nothing, and the one figure serves both capture
    // reports.
    std::string const head = "head -c " + std::to_string(capture_size) + " '" + file.string() + "'";
    double const cat = seconds([&] { run_shell(head + " | cat > /dev/null"); });
    std::size_t captured = 0;
    double const process = capture_with_process(file.string(), captured);
    report("256 MiB stdout, process capture", process, cat, capture_size, 0.5);
    // A short capture would look fast, so the count is checked against the size asked for.
    if (captured != capture_size)
        std::printf("  captured %zu bytes, expected %zu\n", captured, capture_size);
    double length = 0;
    double const task = capture_with_task(file.string(), length);
    report("256 MiB stdout, Task to page string", task, cat, capture_size, 0.5);
    std::printf("  (page string length %.0f; random bytes are not UTF-8, so it differs from the byte count)\n", length);

    // Installs its own services, which works here because the task capture has already uninstalled
    // its set.
    bench_file_read(folder);
    fs::remove(file);
    return 0;
}
