// Conversions across the bridge: page values into native values (shared
// sub-objects, many keys, host objects, the budget) and large strings into a
// page, beside what a pipe moves through `cat` on the same machine.

#include "bridge/call_scope.h"
#include "bridge/convert.h"
#include "platform/fake/fake_page.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace pontis;

namespace {

// Measures the conversion of page values into native ones, then of large native strings into page
// strings. For the first part a script builds a value, the page passes it to a native callback,
// and the callback adds its processor time to a shared record that is printed afterwards. The
// shapes are picked to strain sharing, cycles, key counts and sheer size. The second part sets
// processor time against the wall time of a shell pipe moving the same number of bytes.
double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// This thread's processor time: the machine may be busy with other work.
double cpu_seconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The outcome points at string literals, so the record can be copied and overwritten without
// owning text.
struct Timed {
    double seconds { 0 };
    char const* outcome { "" };
};
// Carries the result from the callback, which is reached only through the page, back to the
// function that started the script.
Timed last_conversion;

// Converts its argument as a member's argument is converted: inside a call
// from the page, so the engine's entry and exit costs are those of a real call.
JSValueRef convert_argument(JSContextRef context, JSObjectRef, JSObjectRef, std::size_t count, JSValueRef const* arguments, JSValueRef*)
{
    double start = cpu_seconds();
    // Kept apart from the callback's own exception slot, so a failed conversion is recorded as an
    // outcome and the page's loop goes on.
    JSValueRef exception = nullptr;
    Value converted = bridge::to_value(context, count ? arguments[0] : nullptr, &exception);
    // The old seconds are read before the assignment, so time adds up over repeated calls while
    // the outcome is that of the last one. The exception is tested first, so a raised error is
    // reported as such whatever value came back.
    last_conversion = { last_conversion.seconds + cpu_seconds() - start,
        exception                       ? "raised"
            : converted.is_empty()      ? "nothing"
            : converted.is_dictionary() ? "dictionary"
                                        : "value" };
    return JSValueMakeUndefined(context);
}

// The time printed is the total over all repetitions: 5 ms for 10,000 times is 0.5 us each.
// Building the subject is left out, because only the callback reads the clock.
void time_to_value(fake::FakePage& page, char const* label, std::string const& script, int times = 1)
{
    page.set_global("subject", page.eval_raw(script));
    last_conversion = {};
    page.eval_raw("for (let i = 0; i < " + std::to_string(times) + "; i++) convertArgument(subject)");
    // Lets go of the subject before collecting, so one case's objects do not burden the next.
    page.set_global("subject", JSValueMakeUndefined(page.context()));
    page.collect_garbage();
    std::printf("%-44s %9.3f ms cpu  %s\n", label, last_conversion.seconds * 1e3, last_conversion.outcome);
}

// Uses wall time because the work happens in other processes, which this thread's processor clock
// does not see. A failed command gives 0.
double pipe_mib_per_second(std::size_t mib)
{
    std::string command = "head -c " + std::to_string(mib) + "M /dev/zero | cat | cat > /dev/null";
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        return 0;
    return static_cast<double>(mib) / seconds_since(start);
}

double string_into_page_mib_per_second(fake::FakePage& page, std::string const& text)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        double start = cpu_seconds();
        JSValueRef value = bridge::make_string(page.context(), text);
        double took = cpu_seconds() - start;
        // Publishing and collecting come after the clock is read. The new global replaces the
        // previous run's string, which can then be collected.
        page.set_global("received", value);
        page.collect_garbage();
        best = std::max(best, static_cast<double>(text.size()) / (1 << 20) / took);
    }
    return best;
}

}

int main()
{
    fake::FakePage page;
    bridge::CallScope scope(page.context());
    page.set_global("convertArgument", JSObjectMakeFunctionWithCallback(page.context(), nullptr, convert_argument));
    // Each level refers twice to the one below, so 12 levels are 13 objects but 4,096 paths to the
    // innermost, and 26 levels are 27 objects but 67,108,864 paths. A conversion that walked every
    // path would double its work with each level.
    for (int levels : { 12, 16, 18, 20, 22, 26 }) {
        std::string label = "shared sub-objects, " + std::to_string(levels) + " levels";
        time_to_value(page, label.c_str(),
            "(function () { let o = {}; for (let i = 0; i < " + std::to_string(levels) + "; i++) o = { a: o, b: o }; return o; })()");
    }
    time_to_value(
        page, "object with 80,000 keys", "(function () { const o = {}; for (let i = 0; i < 80000; i++) o['k' + i] = i; return o; })()");
    time_to_value(page, "typed array of 80,000", "new Uint8Array(80000)");
    time_to_value(page, "array of 100,000 records", "Array.from({ length: 100000 }, (_, i) => ({ id: i, name: 'n' + i }))");
    time_to_value(page, "100,000 records sharing one tag object",
        "(function () { const tag = { kind: 'x', n: [1, 2] }; return Array.from({ length: 100000 }, (_, i) => ({ id: i, tag })); })()");
    // Every wrapping object also refers to itself, so the conversion meets cycles and shared
    // objects in the same graph.
    time_to_value(page, "cyclic and shared, 16 levels",
        "(function () { let o = { n: 1 }; for (let i = 0; i < 16; i++) { o = { a: o, b: o }; o.self = o; } return o; })()");
    // Once this is stored as the subject global, the global object also leads back to it.
    time_to_value(page, "the global object inside", "({ extra: this })");
    time_to_value(page, "10,000 small option objects", "({ title: 'Save', enabled: true, size: [640, 480] })", 10000);
    // One string of 67,108,864 characters is listed five times, 320 MiB if each mention is
    // counted.
    time_to_value(
        page, "5 x 64 MiB strings (over the byte budget)", "(function () { const s = 'y'.repeat(64 << 20); return [s, s, s, s, s]; })()");

    std::size_t const mib = 100;
    std::string ascii(mib << 20, 'a');
    std::string mixed;
    mixed.reserve(mib << 20);
    // The piece is 8 bytes, three ASCII letters, a two-byte and a three-byte character, and it
    // divides 100 MiB evenly. The test adds whole pieces only, so no character is cut at the end.
    while (mixed.size() + 8 <= (mib << 20))
        mixed += "abc\xc3\xa9\xe2\x82\xac";
    double pipe = pipe_mib_per_second(mib);
    double into_ascii = string_into_page_mib_per_second(page, ascii);
    double into_mixed = string_into_page_mib_per_second(page, mixed);
    std::printf("100 MiB through cat | cat (wall)             %9.0f MiB/s\n", pipe);
    std::printf("100 MiB ASCII string into a page (cpu)       %9.0f MiB/s  (%.2fx the pipe)\n", into_ascii, into_ascii / pipe);
    std::printf("100 MiB non-ASCII UTF-8 into a page (cpu)    %9.0f MiB/s  (%.2fx the pipe)\n", into_mixed, into_mixed / pipe);
}
