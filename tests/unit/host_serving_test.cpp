// The host socket served on its own thread: reads of the host's state are
// answered without the owner's loop, a connection's requests keep their
// order across the two threads, and a connection's end reaches the owner
// after its requests.

#include "ipc/client.h"
#include "ipc/connection.h"
#include "ipc/server.h"
#include "support/fake_environment.h"
#include "support/host_thread.h"

#include <atomic>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace pontis;
using namespace pontis::ipc;

namespace {

class HostServing : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        std::string error;
        auto server = Server::listen(&error);
        ASSERT_TRUE(server) << error;
        host = std::make_unique<test::HostThread>(std::move(server));
        // The owner keeps `value`; writes change it and the copy the serving thread answers reads from.
        host->server().set_request_handler([this](Server::ClientId, Message const& m) -> Value {
            owner_requests.push_back(m.payload.member("op").string_or());
            if (m.payload.member("op") == Value("write")) {
                value = m.payload.member("value").string_or();
                std::lock_guard lock(copy_lock);
                copy = value;
            }
            return Dictionary { { "value", value } };
        });
        host->server().set_state_handler([this](Server::ClientId, Message const& m) -> std::optional<Value> {
            if (m.payload.member("op") != Value("read"))
                return std::nullopt;
            ++reads_from_copy;
            std::lock_guard lock(copy_lock);
            return Dictionary { { "value", copy } };
        });
        host->start();
    }
    void TearDown() override
    {
        host.reset();
        FakeEnvironment::TearDown();
    }
    // A connection that has shown the token, without a client's one-at-a-time calls.
    std::unique_ptr<Connection> raw_connection()
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, host->server().socket_path().c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        auto connection = std::make_unique<Connection>(fd);
        connection->send({ Kind::Request, MessageName::Hello, 1, Dictionary { { "token", host->server().token() } } });
        auto hello = connection->receive();
        EXPECT_TRUE(hello && hello->payload.member("accepted") == Value(true));
        return connection;
    }
    // Blocks the owner's loop until the returned promise is kept.
    std::shared_ptr<std::promise<void>> hold_owner()
    {
        auto release = std::make_shared<std::promise<void>>();
        auto held = std::make_shared<std::promise<void>>();
        host->server().owner_loop()->post([release, held] {
            held->set_value();
            release->get_future().wait();
        });
        held->get_future().wait();
        return release;
    }
    Value call(Client& client, std::string const& op, std::string const& with = "")
    {
        return client.request(MessageName::Call, Dictionary { { "op", op }, { "value", with } });
    }

    std::unique_ptr<test::HostThread> host;
    std::vector<std::string> owner_requests; // the owner's thread only
    std::string value { "first" };
    std::mutex copy_lock;
    std::string copy { "first" };
    std::atomic<int> reads_from_copy { 0 };
};

}

TEST_F(HostServing, ReadsOfTheStateAreAnsweredWhileTheOwnerIsBusy)
{
    std::string error;
    auto client = Client::connect(host->server().socket_path(), host->server().token(), &error);
    ASSERT_TRUE(client) << error;
    auto release = hold_owner();
    EXPECT_EQ(call(*client, "read").member("value"), Value("first"));
    EXPECT_EQ(reads_from_copy, 1);
    release->set_value();
    EXPECT_EQ(call(*client, "write", "second").member("value"), Value("second"));
    // Answered from the copy or, while the write is still finishing at the
    // owner, by the owner: either way after the write.
    EXPECT_EQ(call(*client, "read").member("value"), Value("second"));
    host->owner().run([this] { EXPECT_EQ(owner_requests.front(), "write"); });
}

TEST_F(HostServing, AReadNeverOvertakesAnEarlierRequestOfItsConnection)
{
    auto connection = raw_connection();
    std::string error;
    auto other = Client::connect(host->server().socket_path(), host->server().token(), &error);
    ASSERT_TRUE(other) << error;
    auto release = hold_owner();
    connection->send({ Kind::Request, MessageName::Call, 2, Dictionary { { "op", "write" }, { "value", "second" } } });
    connection->send({ Kind::Request, MessageName::Call, 3, Dictionary { { "op", "read" } } });
    // The serving thread reads connections in turn: once the other's read is
    // answered, both requests above have been read.
    EXPECT_EQ(call(*other, "read").member("value"), Value("first"));
    release->set_value();
    auto write = connection->receive();
    auto read = connection->receive();
    ASSERT_TRUE(write && read);
    EXPECT_EQ(write->id, 2u);
    EXPECT_EQ(read->id, 3u);
    EXPECT_EQ(read->payload.member("value"), Value("second"));
    host->owner().run([this] { EXPECT_EQ(owner_requests, (std::vector<std::string> { "write", "read" })); });
}

TEST_F(HostServing, AConnectionsEndReachesTheOwnerAfterItsRequestsAndItsIdIsNotReused)
{
    // What the owner saw, kept for as long as the handlers may run.
    struct Seen {
        std::vector<std::string> events;
        std::promise<Server::ClientId> first_gone;
        bool told { false };
    };
    auto seen = std::make_shared<Seen>();
    host->server().set_request_handler([seen](Server::ClientId id, Message const& m) -> Value {
        seen->events.push_back(std::to_string(id) + " " + m.payload.member("op").string_or());
        return Dictionary {};
    });
    host->server().set_client_removed([seen, previous = host->server().client_removed()](Server::ClientId id, int fd) {
        previous(id, fd);
        seen->events.push_back(std::to_string(id) + " gone");
        if (!std::exchange(seen->told, true))
            seen->first_gone.set_value(id);
    });
    auto connection = raw_connection();
    auto release = hold_owner();
    connection->send({ Kind::Request, MessageName::Call, 2, Dictionary { { "op", "write" } } });
    connection.reset();
    release->set_value();
    Server::ClientId first = seen->first_gone.get_future().get();
    host->owner().run([&] {
        EXPECT_EQ(seen->events, (std::vector<std::string> { std::to_string(first) + " write", std::to_string(first) + " gone" }));
    });

    auto again = raw_connection();
    auto ids = host->clients();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(ids.front(), first);
}
