#pragma once

// Strangers at the host socket: processes of the same user that connect
// without the token, with a wrong one, with garbage, cut frames, lying
// length fields, or in their thousands. Shared by the unit test against the
// server and the tool the end-to-end case runs against the real host.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace pontis::test {

struct StrangerReport {
    std::size_t attempts { 0 };
    // Connections that got any byte back from the host.
    std::size_t answered { 0 };
    // Connections the host had not closed when the wait ended.
    std::size_t left_open { 0 };
    // Connections the host's backlog had no room for.
    std::size_t not_let_in { 0 };
    std::map<std::string, std::size_t> answered_by_kind;
    std::size_t kinds { 0 };

    void add(StrangerReport const&);
    std::string summary() const;
};

struct StrangerPlan {
    std::size_t rounds { 1 };  // every kind this many times
    std::size_t at_once { 8 }; // connections of kinds open together
    std::size_t flood { 0 };   // quick wrong-token or garbage connections
    std::size_t flood_window { 64 };
    int close_wait_ms { 15000 }; // how long the host may take to close one
};

// Every kind of stranger, then the flood; nothing about the host is known
// but its socket's path.
StrangerReport attack(std::string const& socket_path, StrangerPlan const&);

// Opens up to `count` idle connections at once (the rest find no room) and
// answers their descriptors.
std::vector<int> hoard(std::string const& socket_path, std::size_t count, StrangerReport&);
// Waits for the host to close each and counts those answered.
void release(std::vector<int> const& fds, StrangerReport&, int close_wait_ms, std::string const& kind = "idle");

std::vector<std::string> stranger_kind_names();

}
