// The display's services across the host socket: web-process proxies on one
// side, the host's answers from fake platform services on a host thread on
// the other, as in the desktop app.

#include "host/serving/host_services.h"
#include "host/shell_main_window.h"
#include "ipc/client.h"
#include "platform/fake/fake_window.h"
#include "remote/proxy_objects.h"
#include "remote/remote_menus.h"
#include "remote/remote_panels.h"
#include "remote/remote_pasteboard.h"
#include "remote/remote_window.h"
#include "shell/app_delegate.h"
#include "shell/window_controller.h"
#include "support/fake_desktop.h"
#include "support/fake_environment.h"
#include "support/host_thread.h"

#include <poll.h>

using namespace pontis;

namespace {

// Runs both sides in one process: the test's thread plays the web process with the client and its
// proxies, while a host thread serves the socket with fakes behind it. Tests act through a proxy
// and look at the fake, or act on the fake and wait for the notice.
class RemoteServicesTest : public test::FakeEnvironment, protected test::FakeDesktop {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        // The host's window has to be in the delegate before any proxy asks for it. Its frame, its
        // style mask and its being ordered front are what the window test later reads back.
        window = std::make_shared<fake::FakeWindow>(nullptr, platform::Rect { 100, 200, 800, 600 }, platform::StyleMaskResizable);
        window->make_key_and_order_front();
        auto controller = std::make_shared<shell::WindowController>();
        controller->set_window(window);
        delegate.set_window_controller(controller);
        install_fakes<platform::Menus, platform::Panels, platform::Pasteboard>();

        std::string error;
        auto server = ipc::Server::listen(&error);
        ASSERT_TRUE(server) << error;
        // The server moves into the host thread object, so from here on it is reached through
        // host->server().
        host = std::make_unique<test::HostThread>(std::move(server));
        // The services are set up on the server before the thread starts, so they are in place
        // when the first call comes.
        services = std::make_unique<host::HostServices>(host->server(), main_window);
        host->start();

        client = ipc::Client::connect(host->server().socket_path(), host->server().token(), &error);
        ASSERT_TRUE(client) << error;
        // What the client defers goes to the main queue and runs only when that queue is drained.
        // Without this a handler could not be held back until the test is ready for it.
        client->set_defer([this](std::function<void()> task) { main_queue->async(std::move(task)); });
        link = remote::HostLink(client);
        remote_window = link.objects().main_window();
        remote_menus = std::make_shared<remote::RemoteMenus>(link);
        remote_panels = std::make_shared<remote::RemotePanels>(link);
        remote_pasteboard = std::make_shared<remote::RemotePasteboard>(link);
        // The web process's own routing of the host's notices.
        client->set_notice_handler([this](ipc::Message const& notice) { link.deliver(notice, [](remote::FilesDropped const&) {}); });
    }
    // The order matters: the host thread stops before the services it calls are destroyed, and the
    // services go before the host that owns their server.
    void TearDown() override
    {
        client.reset();
        host->stop();
        services.reset();
        host.reset();
        FakeEnvironment::TearDown();
    }
    // Waits for notices to arrive and hands them out, as the main loop does.
    void receive_notices()
    {
        // Notices that came during a call are queued on the main queue already.
        main_queue->drain();
        // Each round waits up to 200 ms for more, so the loop ends after a quiet spell of that
        // length and not after the first notice. Pumping reads from the socket, and draining then
        // runs what the client deferred.
        pollfd p { client->fd(), POLLIN, 0 };
        while (::poll(&p, 1, 200) > 0) {
            client->pump();
            main_queue->drain();
        }
    }

    // Declared before main_window, which is initialised with it and so must also be destroyed
    // first.
    shell::AppDelegate delegate;
    host::ShellMainWindow main_window { delegate };
    std::shared_ptr<fake::FakeWindow> window;
    std::unique_ptr<test::HostThread> host;
    std::unique_ptr<host::HostServices> services;
    std::shared_ptr<ipc::Client> client;
    remote::HostLink link;
    std::shared_ptr<remote::RemoteWindow> remote_window;
    std::shared_ptr<remote::RemoteMenus> remote_menus;
    std::shared_ptr<remote::RemotePanels> remote_panels;
    std::shared_ptr<remote::RemotePasteboard> remote_pasteboard;
};

}

TEST_F(RemoteServicesTest, WindowCallsReachTheHostWindow)
{
    EXPECT_EQ(remote_window->frame(), (platform::Rect { 100, 200, 800, 600 }));
    remote_window->set_frame({ 10, 20, 640, 480 }, false);
    // Read from the fake at once, with no notices pumped: the frame must have reached the host's
    // window by the time set_frame returns.
    EXPECT_EQ(window->frame(), (platform::Rect { 10, 20, 640, 480 }));
    remote_window->set_title("Title \"quoted\"");
    EXPECT_EQ(remote_window->title(), "Title \"quoted\"");
    // Looks at the host's own title through its owner, so an answer the proxy might have
    // remembered cannot pass for one that crossed over.
    host->owner().run([&] { EXPECT_EQ(window->title(), "Title \"quoted\""); });
    // Calls that answer nothing keep the connection for the next.
    remote_window->center();
    EXPECT_TRUE(remote_window->is_visible());
    EXPECT_EQ(remote_window->style_mask(), static_cast<std::uint32_t>(platform::StyleMaskResizable));
}

TEST_F(RemoteServicesTest, WindowNoticesReachObserversOnTheMainLoop)
{
    std::vector<platform::WindowNotice> seen;
    remote_window->add_observer([&](platform::WindowNotice notice, platform::Window&) { seen.push_back(notice); });
    // The user resizes the host's window: a resize notice crosses over.
    remote_window->set_frame({ 100, 200, 900, 600 }, false);
    receive_notices();
    // Stops the test when nothing arrived, since front() of an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), platform::WindowNotice::DidResize);
}

TEST_F(RemoteServicesTest, MenuItemsKeepOneProxyAndTheirClicksComeBack)
{
    auto main = remote_menus->main_menu();
    ASSERT_TRUE(main);
    // Compares the pointers: asking twice must give the same proxy, or actions and identity checks
    // in the page would depend on which copy it holds.
    EXPECT_EQ(main, remote_menus->main_menu());
    auto item = remote_menus->create_item("Demo", "d");
    // An index equal to the count appends, so the item is then found at count minus one, again as
    // the same proxy.
    ASSERT_TRUE(main->insert_item(item, main->item_count()));
    EXPECT_EQ(main->item_at(main->item_count() - 1), item);
    EXPECT_EQ(item->title(), "Demo");
    auto submenu = remote_menus->create_menu("Demo");
    ASSERT_TRUE(item->set_submenu(submenu));
    EXPECT_EQ(item->submenu(), submenu);
    EXPECT_EQ(submenu->supermenu(), main);
    ASSERT_TRUE(item->set_submenu(nullptr));
    int clicks = 0;
    item->set_action([&] { ++clicks; });

    // Finds the host's counterpart by its title. The cast to the fake is needed for click(), which
    // plays the user's part.
    auto host_item = std::dynamic_pointer_cast<fake::FakeMenuItem>(menus->main_menu()->item_with_title("Demo"));
    ASSERT_TRUE(host_item);
    EXPECT_TRUE(host_item->click());
    // The click happened on the host's side, so the action runs only once its notice has been
    // received here.
    receive_notices();
    EXPECT_EQ(clicks, 1);
    // An item the page gave no function does nothing on click.
    item->set_action(nullptr);
    host_item->click();
    receive_notices();
    // Still 1: the second click must not reach the function that was set before.
    EXPECT_EQ(clicks, 1);
}

TEST_F(RemoteServicesTest, PanelsAnswerThroughNotices)
{
    std::vector<std::string> chosen;
    int calls = 0;
    // Counts every answer but keeps the paths only for an OK, so a second answer or a wrong
    // response code would show.
    remote_panels->begin_open_panel({ true, false, true }, [&](int response, std::vector<std::string> paths) {
        ++calls;
        if (response == platform::ResponseOK)
            chosen = std::move(paths);
    });
    // The panel must be open at the host as soon as the call returns, while the answer comes later
    // as a notice.
    ASSERT_EQ(panels->open_panels.size(), 1u);
    EXPECT_TRUE(panels->open_panels.front().options.allows_multiple_selection);
    panels->answer_open_panel(platform::ResponseOK, { "/tmp/a", "/tmp/b" });
    receive_notices();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(chosen, (std::vector<std::string> { "/tmp/a", "/tmp/b" }));
}

TEST_F(RemoteServicesTest, PasteboardRoundTrip)
{
    // An empty pasteboard gives no string at all, which is not the same as an empty one.
    EXPECT_FALSE(remote_pasteboard->read_string());
    remote_pasteboard->clear_contents();
    // Two types are held side by side. Reading a string gives the plain text although the HTML was
    // set first, and the second set_string must not drop the first.
    remote_pasteboard->set_string("<b>x</b>", platform::Pasteboard::Type::Html);
    remote_pasteboard->set_string("x", platform::Pasteboard::Type::PlainText);
    EXPECT_EQ(remote_pasteboard->read_string(), std::optional<std::string>("x"));
    EXPECT_EQ(pasteboard->string_for_type(platform::Pasteboard::Type::Html), std::optional<std::string>("<b>x</b>"));
    // One pixel by one, so its RGBA data is exactly four bytes. It is put in at the host and read
    // back through the proxy.
    pasteboard->put_image({ 1, 1, { 1, 2, 3, 4 } });
    auto image = remote_pasteboard->read_image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rgba, (std::vector<std::uint8_t> { 1, 2, 3, 4 }));
}
