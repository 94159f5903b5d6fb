#pragma once

// A bare engine object for the desktop benchmark: a static function and a
// static value made with the engine's own API and nothing else, so a page
// can compare the namespace's members against the cheapest call there is.
// Installed only when the environment asks for it (PONTIS_BENCH_PROBE=1).

#include <JavaScriptCore/JavaScript.h>

namespace pontis::extension {

bool bench_probe_wanted();
// Sets the global `__bench` (members `nop()`, `micros()`, a steady clock in
// microseconds, and `flag`) in the context.
void install_bench_probe(JSGlobalContextRef context);

}
