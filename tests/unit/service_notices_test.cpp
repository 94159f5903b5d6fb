// The host's notices by the notice table: each line reaches its own receiver
// with its payload, and whatever does not fit reaches none. Across the host
// socket: tests/unit/host_operations_test.cpp.

#include "remote/operation_tables.h"

#include <gtest/gtest.h>

using namespace pontis;
using platform::WorkspaceNotice;

namespace {

// Keeps what each receiver was given in a list of its own, so a notice that went to the wrong one
// shows up there.
struct Received {
    std::vector<remote::WorkspaceChange> changes;
    std::vector<remote::FilesDropped> drops;
};

// Passes on receive_notice's own answer, which is separate from whether a receiver ran: the lists
// tell that.
bool receive(Value const& payload, Received& into)
{
    return remote::receive_notice(
        remote::service_notices, payload, [&](remote::WorkspaceChange const& change) { into.changes.push_back(change); },
        [&](remote::FilesDropped const& dropped) { into.drops.push_back(dropped); });
}

}

TEST(ServiceNotices, EachLineReachesItsOwnReceiver)
{
    Received received;
    // The payload is made from the same table that reads it, so this is a round trip. The paths
    // hold a space and a letter outside ASCII, and both must come back unchanged.
    EXPECT_TRUE(receive(remote::notice_payload(remote::service_notices, remote::FilesDropped { { "/tmp/a b", "/tmp/ü" } }), received));
    EXPECT_TRUE(receive(
        remote::notice_payload(remote::service_notices,
            remote::WorkspaceChange { WorkspaceNotice::DidActivateApplication, platform::RunningApplication { "Lorvex", std::nullopt } }),
        received));
    ASSERT_EQ(received.drops.size(), 1u);
    EXPECT_EQ(received.drops.front().files, (std::vector<std::string> { "/tmp/a b", "/tmp/ü" }));
    // One entry in each list after two notices: neither reached the other's receiver too.
    ASSERT_EQ(received.changes.size(), 1u);
    EXPECT_EQ(received.changes.front().notice, WorkspaceNotice::DidActivateApplication);
    ASSERT_TRUE(received.changes.front().application);
    EXPECT_EQ(received.changes.front().application->localized_name, std::optional<std::string>("Lorvex"));
    // An absent value stays absent on the way and does not turn into an empty text.
    EXPECT_FALSE(received.changes.front().application->bundle_url);
}

TEST(ServiceNotices, WhatDoesNotFitReachesNoReceiver)
{
    struct Case {
        char const* what;
        Value payload;
        // Whether the service is a line of the table, which is what receive answers. It is true
        // even when the payload does not fit: a drop whose file is the number 1.0 gives true, yet
        // no receiver runs.
        bool named;
    };
    std::vector<Case> const cases = {
        { "no name", Dictionary { { "payload", Array { Array {} } } }, false },
        { "a name of no line", Dictionary { { "service", "clipboard" }, { "payload", Array { Array {} } } }, false },
        { "not a dictionary", Array { "drop" }, false },
        { "files that are not texts", Dictionary { { "service", "drop" }, { "payload", Array { Array { 1.0 } } } }, true },
        { "a notice out of range", Dictionary { { "service", "workspace" }, { "payload", Array { 99.0, Value {} } } }, true },
        { "no payload", Dictionary { { "service", "workspace" } }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so the empty lists below speak for this payload alone.
        Received received;
        EXPECT_EQ(receive(c.payload, received), c.named);
        EXPECT_TRUE(received.changes.empty());
        EXPECT_TRUE(received.drops.empty());
    }
}
