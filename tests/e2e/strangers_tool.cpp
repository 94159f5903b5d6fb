// Strangers at a running host's socket; prints what they got.
//
//   pontis_strangers_tool SOCKET attack ROUNDS FLOOD
//   pontis_strangers_tool SOCKET crowd COUNT SECONDS
//
// `attack` runs every kind of stranger ROUNDS times, then FLOOD quick ones;
// `crowd` keeps COUNT idle connections open for SECONDS, replacing those the
// host closes. The status is 0 when no stranger got an answer and the host
// closed every one.

#include "support/strangers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    using namespace pontis::test;
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s SOCKET attack ROUNDS FLOOD | SOCKET crowd COUNT SECONDS\n", argv[0]);
        return 2;
    }
    std::string socket = argv[1];
    std::string mode = argv[2];
    auto first = std::strtoul(argv[3], nullptr, 10);
    auto second = std::strtoul(argv[4], nullptr, 10);
    StrangerReport report;
    if (mode == "attack") {
        StrangerPlan plan;
        plan.rounds = first;
        plan.at_once = 16;
        plan.flood = second;
        report = attack(socket, plan);
    } else if (mode == "crowd") {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(second);
        while (std::chrono::steady_clock::now() < until) {
            // Each wave waits out the host's patience with idle strangers.
            auto wave = hoard(socket, first, report);
            release(wave, report, 15000);
        }
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    std::printf("%s\n", report.summary().c_str());
    return report.answered == 0 && report.left_open == 0 ? 0 : 1;
}
