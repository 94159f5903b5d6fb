// The font questions on this machine's real font system. Nothing is cached,
// so each call pays for the font listing or a fresh text system.

#include "platform/linux/fontconfig_font_manager.h"

#include <benchmark/benchmark.h>

namespace {

pontis::linux_platform::FontconfigFontManager manager;

void available_fonts(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.available_fonts());
}
BENCHMARK(available_fonts)->Unit(benchmark::kMicrosecond);

void members_of_family(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.available_members_of_font_family("DejaVu Sans"));
}
BENCHMARK(members_of_family)->Unit(benchmark::kMicrosecond);

void line_height(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.default_line_height("DejaVuSans", 12.5));
}
BENCHMARK(line_height)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
