#pragma once

// When to reload a page whose web process ended. A page that crashes its
// process again and again before it has loaded would otherwise be
// reloaded forever: reloads back off within a run of crashes and stop after
// a few; a page that finished loading ends the run.

#include <chrono>
#include <cstddef>

namespace pontis::platform {

class CrashReloads {
public:
    using Clock = std::chrono::steady_clock;

    // Crashes further apart than this are not one run.
    static constexpr auto RunGap = std::chrono::seconds(30);
    static constexpr std::size_t MaxInARow = 3;

    struct Step {
        bool reload { true };
        std::chrono::milliseconds after { 0 };
        std::size_t in_a_row { 1 };
    };

    // The first crash of a run reloads at once, the next ones after 1 s and
    // 2 s; one more and reloading stops.
    Step crashed(Clock::time_point now);
    void page_loaded() { m_in_a_row = 0; }

private:
    std::size_t m_in_a_row { 0 };
    Clock::time_point m_last {};
};

}
