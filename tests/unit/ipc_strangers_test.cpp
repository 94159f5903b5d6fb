// Strangers at the host socket: no kind of them is ever answered, they
// cannot crowd out the web process, fill the host's memory or descriptor
// table, or flood the log.

#include "ipc/client.h"
#include "ipc/server.h"
#include "support/fake_environment.h"
#include "support/host_thread.h"
#include "support/strangers.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace pontis;
using namespace pontis::ipc;
using namespace std::chrono_literals;

namespace {

// The short token wait lets a silent stranger run out of time within a test. With no delay before
// accepting is retried, the full-table test can resume on a single wake_up() instead of sleeping.
StrangerLimits quick_limits()
{
    StrangerLimits limits;
    limits.token_within = 300ms;
    limits.retry_accept_after = 0ms;
    return limits;
}

// Runs a real server on a host thread, so the strangers and the token holder both reach it through
// the socket, as separate programs would.
class Strangers : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        std::string error;
        auto server = Server::listen(&error, quick_limits());
        ASSERT_TRUE(server) << error;
        // Path and token are copied out now, because the local pointer is given up to the host
        // thread just below.
        socket_path = server->socket_path();
        token = server->token();
        host = std::make_unique<test::HostThread>(std::move(server));
        // The handler goes in before start(), so it is in place for the first request.
        host->server().set_request_handler([](Server::ClientId, Message const& m) -> Value {
            return Dictionary { { "echo", m.payload } };
        });
        host->start();
    }
    void TearDown() override
    {
        // The host ends before the base fixture takes down its surroundings, the reverse of the
        // order in SetUp.
        host.reset();
        FakeEnvironment::TearDown();
    }
    // Connects afresh with the right token and checks that a call is echoed. The assertion on the
    // client leaves only this helper, so a calling test goes on after a failure here.
    void expect_served()
    {
        std::string error;
        auto client = Client::connect(socket_path, token, &error);
        ASSERT_TRUE(client) << error;
        EXPECT_EQ(client->request(MessageName::Call, Array { "window", "after" }).member("echo"), Value(Array { "window", "after" }));
    }
    // Counts refused connections from the log alone. A plain refusal line counts as one; a summary
    // line starts with its number, which stoul reads up to the first character that is not a
    // digit. Two plain lines and "37 more connections refused" give 39.
    std::size_t refusals_logged()
    {
        std::size_t total = 0;
        for (auto const& line : log->lines()) {
            if (line == "Refused a connection without the host's token")
                ++total;
            else if (line.ends_with(" more connections refused"))
                total += std::stoul(line);
        }
        return total;
    }
    std::unique_ptr<test::HostThread> host;
    std::string socket_path;
    std::string token;
};

TEST_F(Strangers, NoKindIsAnsweredAndTheTokenIsServedAfterwards)
{
    struct stat folder {
    }, socket {};
    ASSERT_EQ(::stat(std::filesystem::path(socket_path).parent_path().c_str(), &folder), 0);
    ASSERT_EQ(::stat(socket_path.c_str(), &socket), 0);
    // The mask 07777 takes in the set-id and sticky bits too, so the modes must match exactly, not
    // just in their read, write and execute bits.
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(socket.st_mode & 07777, 0600u);
    EXPECT_EQ(folder.st_uid, ::getuid());

    test::StrangerPlan plan;
    plan.rounds = 3;
    plan.flood = 2000;
    auto report = test::attack(socket_path, plan);
    std::printf("strangers: %s\n", report.summary().c_str());
    // Each of the 3 rounds tries every kind once, and the flood adds its 2000 on top.
    EXPECT_EQ(report.attempts, 3 * test::stranger_kind_names().size() + 2000);
    EXPECT_EQ(report.answered, 0u) << report.summary();
    EXPECT_EQ(report.left_open, 0u) << report.summary();
    EXPECT_EQ(report.not_let_in, 0u) << report.summary();
    expect_served();
}

TEST_F(Strangers, AnIdleCrowdWaitsItsTurnAndTheTokenStillGetsIn)
{
    test::StrangerReport report;
    auto crowd = test::hoard(socket_path, 300, report);
    // Only the allowance of strangers and the backlog fit; the rest find no room.
    EXPECT_LT(crowd.size(), 300u);
    EXPECT_GT(report.not_let_in, 0u);
    // The crowd is still held at this point and is released only afterwards, so the client has to
    // get in past strangers that have not hung up by themselves.
    expect_served();
    test::release(crowd, report, 10000);
    EXPECT_EQ(report.answered, 0u) << report.summary();
    EXPECT_EQ(report.left_open, 0u) << report.summary();
}

TEST_F(Strangers, RefusalsAreLoggedAtABoundedRateAndAllCounted)
{
    test::StrangerPlan plan;
    // Without rounds the flood is the only source of refusals, so 1000 attempts must lead to a
    // logged total of 1000.
    plan.rounds = 0;
    plan.flood = 1000;
    auto started = std::chrono::steady_clock::now();
    auto report = test::attack(socket_path, plan);
    // An attempt that was not let in would never be refused in the log, and the totals compared
    // below could not match.
    ASSERT_EQ(report.not_let_in, 0u);
    // The last summary comes once its second is over.
    for (int i = 0; i < 100 && refusals_logged() < report.attempts; ++i)
        std::this_thread::sleep_for(50ms);
    // The cast drops the fraction: 2.9 seconds count as 2, which allows 5 * (2 + 2) = 20 lines.
    // The added 2 makes up for that loss.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(refusals_logged(), report.attempts);
    EXPECT_LE(log->lines().size(), static_cast<std::size_t>(5 * (seconds + 2)));
}

// There is no host thread here: the test calls the server itself, so nothing else accepts
// connections between the steps.
TEST(StrangersAtAFullTable, AcceptingPausesWithoutSpinningAndResumes)
{
    auto capture = std::make_shared<fake::CaptureLog>();
    install_log_sink(capture);
    std::string error;
    auto server = Server::listen(&error, quick_limits());
    ASSERT_TRUE(server) << error;
    std::vector<bool> watching;
    server->set_listening_changed([&](bool watch) { watching.push_back(watch); });

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, server->socket_path().c_str());
    // The stranger must connect before the table is filled, since its own socket needs a
    // descriptor. The connection then waits in the backlog until the server accepts it.
    int stranger = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(stranger, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // at the end.
    low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);

    server->accept_pending();
    // The second call meets a server that has already paused; the single false in watching shows
    // that the pause is reported once.
    server->accept_pending();
    EXPECT_FALSE(server->is_accepting());
    EXPECT_EQ(watching, std::vector<bool> { false });
    EXPECT_EQ(server->strangers(), 0u);
    EXPECT_TRUE(capture->contains("Cannot accept a connection (Too many open files); trying again shortly"));

    for (int fd : fillers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // The fillers are closed and the limit is restored first, so the retry finds free descriptors.
    // The stranger from the start is still in the backlog and becomes the one counted below.
    server->wake_up();
    EXPECT_TRUE(server->is_accepting());
    server->accept_pending();
    EXPECT_EQ(server->strangers(), 1u);
    EXPECT_EQ(watching, (std::vector<bool> { false, true }));
    ::close(stranger);
    // The sink belongs to the whole process, so it is taken out before later tests log.
    install_log_sink(nullptr);
}

TEST(StrangersAtAFullTable, TheAllowanceOfStrangersPausesAcceptingUntilOneLeaves)
{
    std::string error;
    StrangerLimits limits = quick_limits();
    limits.at_once = 3;
    auto server = Server::listen(&error, limits);
    ASSERT_TRUE(server) << error;
    std::vector<bool> watching;
    server->set_listening_changed([&](bool watch) { watching.push_back(watch); });
    std::vector<int> ids;
    server->set_client_added([&](Server::ClientId id, int) { ids.push_back(id); });

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, server->socket_path().c_str());
    std::vector<int> strangers;
    // All five connects succeed although only three strangers are allowed, because the backlog
    // holds connections that are not accepted yet.
    for (int i = 0; i < 5; ++i) {
        strangers.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(strangers.back(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    server->accept_pending();
    EXPECT_EQ(server->strangers(), 3u);
    EXPECT_EQ(watching, std::vector<bool> { false });
    // One hangs up: there is room for one more.
    ::close(strangers[0]);
    // Hanging up makes the server's end readable at end of file. No loop is running to notice
    // that, so the test reports it by hand; the first id belongs to the first socket, as
    // connections are accepted in order.
    server->client_readable(ids[0]);
    EXPECT_EQ(watching, (std::vector<bool> { false, true }));
    server->accept_pending();
    // Two were left after the hang-up and one of the two waiting came in, so the count is 3 again
    // and the last one still waits.
    EXPECT_EQ(server->strangers(), 3u);
    for (int fd : strangers)
        ::close(fd);
}

}
