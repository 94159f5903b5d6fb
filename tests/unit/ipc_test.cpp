// The host socket: token handshake, requests answered, notices queued while a
// call blocks, calls ended by end-of-file, stray replies dropped.

#include "ipc/client.h"
#include "ipc/server.h"
#include "support/fake_environment.h"
#include "support/host_thread.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace pontis;
using namespace pontis::ipc;

namespace {

using test::HostThread;

// Each test gets its own host thread whose handler echoes the payload under "echo". The payload's
// "op" can ask for notices as well, which lets a test choose the host's behaviour from the
// client's side.
class Ipc : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        std::string error;
        auto server = Server::listen(&error);
        ASSERT_TRUE(server) << error;
        host = std::make_unique<HostThread>(std::move(server));
        // The returned value becomes the reply, so notices sent inside the handler go out ahead of
        // it and reach the client while it is still waiting in request().
        host->server().set_request_handler([this](Server::ClientId id, Message const& m) -> Value {
            if (m.payload.member("op") == Value("notify-first")) {
                // Notices sent while the caller blocks must wait for the main loop.
                host->server().notify(id, MessageName::WindowNotice, Dictionary { { "n", 1 } });
                host->server().notify(id, MessageName::WindowNotice, Dictionary { { "n", 2 } });
            }
            if (m.payload.member("op") == Value("stray-reply"))
                host->server().notify(id, MessageName::WindowNotice, Dictionary { { "stray", true } });
            return Dictionary { { "echo", m.payload } };
        });
        host->start();
    }
    void TearDown() override
    {
        // Some tests end the host themselves; resetting the empty pointer again does nothing.
        host.reset();
        FakeEnvironment::TearDown();
    }
    // Gives null when the host refuses the token. The error text is dropped, so callers can only
    // test the pointer.
    std::unique_ptr<Client> connect(std::string const& token)
    {
        std::string error;
        return Client::connect(host->server().socket_path(), token, &error);
    }
    std::unique_ptr<HostThread> host;
};

}

TEST_F(Ipc, SocketLivesInAPrivateFolder)
{
    namespace fs = std::filesystem;
    // The path is kept as a copy because the server that supplied it is gone when the last two
    // checks run.
    fs::path socket = host->server().socket_path();
    struct stat info { };
    ASSERT_EQ(::stat(socket.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(host->server().token().size(), 64u);
    // Ending the host must remove the socket and its folder as well, so that no run leaves
    // anything behind.
    host.reset();
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_FALSE(fs::exists(socket.parent_path()));
}

TEST_F(Ipc, RequestsWithTheTokenAreAnswered)
{
    auto client = connect(host->server().token());
    ASSERT_TRUE(client);
    // The payload comes back whole under "echo", so "x" is looked up one level down. The fraction
    // in 1.5 would be lost if numbers crossed as integers.
    Value answer = client->request(MessageName::Call, Dictionary { { "op", "frame" }, { "x", 1.5 } });
    EXPECT_EQ(answer.member("echo").member("x"), Value(1.5));
    // A second call on the same client shows that the connection stays usable after a reply.
    EXPECT_EQ(client->request(MessageName::Call, Dictionary { { "op", "again" } }).member("echo").member("op"), Value("again"));
}

TEST_F(Ipc, StrangersWithoutTheTokenAreRefused)
{
    EXPECT_FALSE(connect("not the token"));
    EXPECT_FALSE(connect(""));
    // A raw connection that skips the handshake is closed on its first request.
    std::string error;
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, host->server().socket_path().c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Connection raw(fd);
    // The first message is a Call where the host expects the Hello that carries the token.
    raw.send({ Kind::Request, MessageName::Call, 1, Dictionary {} });
    // No message may come back, not even an error reply; receive() ends empty-handed.
    EXPECT_FALSE(raw.receive());
    EXPECT_TRUE(log->contains("Refused a connection without the host's token"));
}

TEST_F(Ipc, NoticesDuringACallWaitForTheMainLoop)
{
    auto client = connect(host->server().token());
    ASSERT_TRUE(client);
    std::vector<double> seen;
    // A notice without a number is recorded as -1, so it would spoil the comparison below instead
    // of going unseen.
    client->set_notice_handler([&](Message const& m) { seen.push_back(m.payload.member("n").number().value_or(-1)); });
    // Deferred work goes to the main queue, which runs only when drained. That is why seen is
    // still empty after the call returns and holds 1 and 2, in the order sent, after drain().
    client->set_defer([this](std::function<void()> f) { main_queue->async(std::move(f)); });
    Value answer = client->request(MessageName::Call, Dictionary { { "op", "notify-first" } });
    EXPECT_EQ(answer.member("echo").member("op"), Value("notify-first"));
    EXPECT_TRUE(seen.empty());
    main_queue->drain();
    EXPECT_EQ(seen, (std::vector<double> { 1, 2 }));
}

TEST_F(Ipc, HostDeathEndsEveryCall)
{
    auto client = connect(host->server().token());
    ASSERT_TRUE(client);
    // The host goes while the client is still connected. Both calls that follow must come back
    // with an empty value instead of waiting for a reply that cannot come.
    host.reset();
    EXPECT_TRUE(client->request(MessageName::Call, Dictionary {}).is_empty());
    EXPECT_TRUE(client->request(MessageName::Call, Dictionary {}).is_empty());
    EXPECT_FALSE(client->is_connected());
}

// A thread plays the host over a socket pair, because the reply it has to send carries an id that
// nobody asked for.
TEST_F(Ipc, StrayRepliesAreDroppedById)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // The thread must be running before adopt() is called, since adopt() waits for the answer to
    // its Hello. Each side takes one end of the pair, and the descriptor is captured by value.
    std::thread fake_host([fd = fds[0]] {
        Connection host_end(fd);
        auto hello = host_end.receive();
        // The reply repeats the id of the Hello, which is how the client matches an answer to its
        // question.
        host_end.send({ Kind::Reply, MessageName::Hello, hello->id, Dictionary { { "accepted", true } } });
        // If the request has id 2, the late reply carries 102 and the real one 2. The client must
        // pass over the first and go on reading.
        auto request = host_end.receive();
        // A late reply to an earlier call, then the real one.
        host_end.send({ Kind::Reply, MessageName::Call, request->id + 100, Dictionary { { "late", true } } });
        host_end.send({ Kind::Reply, MessageName::Call, request->id, Dictionary { { "real", true } } });
    });
    std::string error;
    auto client = Client::adopt(fds[1], "token", &error);
    ASSERT_TRUE(client) << error;
    EXPECT_EQ(client->request(MessageName::Call, Dictionary {}), Value(Dictionary { { "real", true } }));
    // A thread that is still joinable when destroyed would end the whole process.
    fake_host.join();
}

// The text value holds a zero byte and a byte that is not UTF-8. Its length of 4 is given
// explicitly, or the string would stop at the zero.
TEST(IpcMessages, EveryKindOfValueCrossesAndNothingStaysNothing)
{
    // An answer holding "nothing" must still reach the caller, or its
    // connection would be closed as broken.
    Value payload = Dictionary { { "result", Value {} }, { "null", Null {} }, { "yes", true }, { "no", false }, { "n", -2.5 },
        { "text", std::string("a\0b\xff", 4) }, { "list", Array { 1, "x", Array {} } }, { "when", Date { 1.5e12 } },
        { "nested", Dictionary { { "k", Dictionary {} } } } };
    // All eight bytes of the id differ, so a lost, cut or swapped byte would show.
    std::string frame = encode({ Kind::Reply, MessageName::Call, 0x0102030405060708ull, payload });
    // decode() takes the body only, so the four bytes that encode() puts in front are skipped.
    auto back = decode(std::string_view(frame).substr(4));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, 0x0102030405060708ull);
    EXPECT_EQ(back->payload, payload);
    EXPECT_TRUE(back->payload.member("result").is_empty());
}

TEST(IpcMessages, EncodeDecodeAndRejectBrokenFrames)
{
    Message m { Kind::Notice, MessageName::EvaluateScript, 7, Dictionary { { "script", "a\"b\n" } } };
    std::string frame = encode(m);
    auto back = decode(std::string_view(frame).substr(4));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, Kind::Notice);
    EXPECT_EQ(back->name, MessageName::EvaluateScript);
    EXPECT_EQ(back->id, 7u);
    EXPECT_EQ(back->payload, m.payload);
    // The cases below cut into this layout: kind in byte 0, message name in byte 1, then the eight
    // bytes of the id, so the payload starts at byte 10.
    std::string body = frame.substr(4);
    std::vector<std::string> broken = {
        "", body.substr(0, 9),                                       // no room for the header
        body.substr(0, body.size() - 1),                             // cut short
        body + "x",                                                  // bytes left over
        std::string(1, '\x09') + body.substr(1),                     // unknown kind
        body.substr(0, 1) + std::string(1, '\x7f') + body.substr(2), // unknown message
    };
    // A count far larger than the data that follows.
    std::string liar = body.substr(0, 10) + std::string("\x06\xff\xff\xff\x7f", 5);
    // Its header is intact, so decode() gets as far as the payload and has to refuse the count
    // itself.
    broken.push_back(liar);
    for (auto const& bad : broken) {
        SCOPED_TRACE(testing::PrintToString(bad));
        EXPECT_FALSE(decode(bad));
    }
}
