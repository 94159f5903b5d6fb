// Every operation of every proxied interface, across a real socket: the web
// process's proxy on this thread, the host's answers (src/host) on a host
// thread in front of fake platform services. One row per operation; a row
// missing for an operation of the tables fails the test.

#include "host/serving/host_services.h"
#include "host/shell_main_window.h"
#include "ipc/client.h"
#include "ipc/connection.h"
#include "platform/fake/fake_window.h"
#include "remote/proxy_objects.h"
#include "remote/remote_application.h"
#include "remote/remote_dock_tile.h"
#include "remote/remote_idle_clock.h"
#include "remote/remote_menus.h"
#include "remote/remote_panels.h"
#include "remote/remote_pasteboard.h"
#include "remote/remote_printing.h"
#include "remote/remote_screen.h"
#include "remote/remote_session.h"
#include "remote/remote_software_updater.h"
#include "remote/remote_status_bar.h"
#include "remote/remote_window.h"
#include "remote/remote_windows.h"
#include "remote/remote_workspace.h"
#include "shell/app_delegate.h"
#include "shell/window_controller.h"
#include "support/fake_desktop.h"
#include "support/fake_environment.h"
#include "support/host_thread.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include <algorithm>
#include <optional>
#include <set>

using namespace pontis;
using platform::Rect;

namespace {

// The main window's view, which the engine knows by a page id of its own.
class MainWebView final : public fake::FakeWebView {
public:
    std::uint64_t page_id() const override { return 7; }
};

// Runs a host and a web process's client against each other inside one test process. SetUp fills
// the fake desktop, starts the host on its own thread and connects a client whose HostLink the
// proxies are built on; a test then acts through a proxy and looks at the fakes, or changes the
// fakes and reads through a proxy. What the host sends unasked is seen after receive_notices().
// State the host's main loop may still be working on is touched through on_host(), and
// hold_main_loop() stops that loop to show which requests are answered without it.
class HostOperations : public test::FakeEnvironment, protected test::FakeDesktop {
protected:
    // The order matters: the window, sidebar and web view are hung on the delegate that
    // main_window was built from, and the fake services are installed, before the host thread
    // starts, so the first request finds them.
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        window = std::make_shared<fake::FakeWindow>(
            nullptr, Rect { 100, 200, 800, 600 }, platform::StyleMaskResizable | platform::StyleMaskClosable);
        window->make_key_and_order_front();
        controller = std::make_shared<shell::WindowController>();
        controller->set_window(window);
        sidebar = std::make_shared<fake::FakeVisualEffectView>(
            Rect {}, 0u, platform::VisualEffectView::BlendingMode::BehindWindow, platform::VisualEffectView::Material::Light, false);
        controller->set_sidebar_view(sidebar);
        controller->set_web_view(main_view);
        delegate.set_window_controller(controller);
        install_fakes<platform::Menus, platform::Panels, platform::Pasteboard, platform::Screen, platform::Application, platform::IdleClock,
            platform::Workspace, platform::StatusBar, platform::DockTile, platform::Windows, platform::Printing,
            platform::SoftwareUpdater>();

        std::string error;
        auto server = ipc::Server::listen(&error);
        ASSERT_TRUE(server) << error;
        // HostThread takes the server over, and HostServices is made on host->server(), so it
        // comes after the host and before start(), while no request is being served. The client
        // connects last, when a running host can answer it.
        host = std::make_unique<test::HostThread>(std::move(server));
        services = std::make_unique<host::HostServices>(host->server(), main_window);
        host->start();
        client = connect(link);
    }
    // Taken apart from the outside in: the client and its link first, then the host thread is
    // stopped. The services go while the server they were made on still exists, and after stop(),
    // so that no request is being served from them.
    void TearDown() override
    {
        client.reset();
        link = {};
        host->stop();
        services.reset();
        host.reset();
        FakeEnvironment::TearDown();
    }
    std::shared_ptr<ipc::Client> connect(remote::HostLink& to)
    {
        std::string error;
        std::shared_ptr<ipc::Client> made = ipc::Client::connect(host->server().socket_path(), host->server().token(), &error);
        EXPECT_TRUE(made) << error;
        // Tasks the client puts off land on this thread's main_queue, so they run when a test
        // drains it and not in the middle of a call.
        made->set_defer([this](std::function<void()> task) { main_queue->async(std::move(task)); });
        to = remote::HostLink(made);
        // The handler keeps a reference to the caller's HostLink, not a copy, so that link has to
        // stay where it is for as long as the client can pump. Tests with a second connection
        // declare the link before the client, so the link is destroyed after their pointer to the
        // client.
        made->set_notice_handler([this, &to](ipc::Message const& notice) {
            to.deliver(notice, [this](remote::FilesDropped const& dropped) { dropped_files.push_back(dropped.files); });
        });
        return made;
    }
    // Waits for notices to arrive and hands them out, as the main loop does.
    void receive_notices()
    {
        // Tasks already queued have left the socket, so poll would not report them; they run
        // first.
        main_queue->drain();
        pollfd p { client->fd(), POLLIN, 0 };
        // The loop ends after 100 ms in which nothing arrived, so a call with no notices takes
        // that long. Draining after each pump runs what the notice put off before the next wait.
        // Checks that follow can rely on callbacks having run, provided the host sent its notice
        // before the call or within that pause.
        while (::poll(&p, 1, 100) > 0) {
            client->pump();
            main_queue->drain();
        }
    }
    // Blocks the host's main loop until the returned promise is kept.
    std::shared_ptr<std::promise<void>> hold_main_loop()
    {
        // Two promises with opposite directions: held tells this thread that the loop is inside
        // the task, so nothing else can run on it when the function returns, and release lets the
        // task end. The task owns a share of release itself, so dropping the returned pointer does
        // not wake it: the caller must call set_value, or the host's main loop stays blocked.
        auto release = std::make_shared<std::promise<void>>();
        auto held = std::make_shared<std::promise<void>>();
        host->server().owner_loop()->post([release, held] {
            held->set_value();
            release->get_future().wait();
        });
        held->get_future().wait();
        return release;
    }
    // Changes the host's state as the host's own main loop would.
    void on_host(std::function<void()> change) { host->owner().run(std::move(change)); }
    // A request as a web process could send it, answered by the host.
    Value raw(Array request) { return client->request(ipc::MessageName::Call, std::move(request)); }
    // A connection that has shown the token, without a client's one-at-a-time calls.
    std::unique_ptr<ipc::Connection> raw_connection()
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Copying at most one byte less than the field leaves the last byte at the zero it was
        // initialised with, so the path stays terminated; a path too long for the field would be
        // cut.
        std::strncpy(address.sun_path, host->server().socket_path().c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        auto connection = std::make_unique<ipc::Connection>(fd);
        // The hello takes request id 1, so tests number their own requests from 2. Its reply is
        // read here too, which leaves the caller's first receive() for the caller's first request.
        connection->send({ ipc::Kind::Request, ipc::MessageName::Hello, 1, Dictionary { { "token", host->server().token() } } });
        auto hello = connection->receive();
        EXPECT_TRUE(hello && hello->payload.member("accepted") == Value(true));
        return connection;
    }
    // Runs `reads` on another thread while the host's main loop is held:
    // false when they did not all come back.
    bool while_main_loop_is_busy(std::function<void()> reads)
    {
        // The loop is held before the reads start, so an answer that comes back in time cannot
        // have gone through it. The reads run on another thread because a proxy call blocks until
        // its reply is there; made here, a request that needs the loop would leave nobody to
        // release it.
        auto release = hold_main_loop();
        auto asked = std::async(std::launch::async, std::move(reads));
        // Bounded only so that a host that waits for its main loop fails here instead of hanging.
        bool answered = asked.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // Released whether or not the answers came, and waited for afterwards: the reads use the
        // caller's locals by reference, so they must be finished before this returns. Failed
        // EXPECT checks inside them are recorded on their own; the result says just whether they
        // ended in time.
        release->set_value();
        asked.wait();
        return answered;
    }

    shell::AppDelegate delegate;
    host::ShellMainWindow main_window { delegate };
    std::shared_ptr<fake::FakeWindow> window;
    std::shared_ptr<shell::WindowController> controller;
    std::shared_ptr<fake::FakeVisualEffectView> sidebar;
    std::shared_ptr<MainWebView> main_view = std::make_shared<MainWebView>();
    std::unique_ptr<test::HostThread> host;
    std::unique_ptr<host::HostServices> services;
    std::shared_ptr<ipc::Client> client;
    remote::HostLink link;
    // What the web process's receiver of dropped files was given.
    std::vector<std::vector<std::string>> dropped_files;
};

// Counts lines that contain the text, not occurrences, so a line with the text twice counts once.
// Comparing with 1u shows both that something was logged and that it was logged no more than once.
std::size_t logged(fake::CaptureLog const& log, std::string const& part)
{
    auto lines = log.lines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](auto const& line) { return line.find(part) != std::string::npos; }));
}

template<typename I>
void add_names(std::set<std::string>& names)
{
    auto const& table = remote::OperationsOf<I>::table;
    // std::apply spreads the tuple of operations over the lambda's arguments, and the fold over
    // the comma inserts one name for each, so service "window" and operation "frame" give
    // "window.frame". The rows spell their names the same way.
    std::apply([&](auto... op) { (names.insert(std::string(table.service) + "." + std::string(op.name)), ...); }, table.ops);
}

// The expected half of the coverage test, taken from the tables themselves. Interfaces are listed
// by hand: a new one has to be added here along with its rows, which would otherwise be reported
// as having no table line.
std::set<std::string> every_operation()
{
    std::set<std::string> names;
    add_names<platform::Window>(names);
    add_names<platform::VisualEffectView>(names);
    add_names<platform::Windows>(names);
    add_names<platform::WebView>(names);
    add_names<platform::Menus>(names);
    add_names<platform::Menu>(names);
    add_names<platform::MenuItem>(names);
    add_names<platform::StatusBar>(names);
    add_names<platform::StatusItem>(names);
    add_names<platform::DockTile>(names);
    add_names<platform::Panels>(names);
    add_names<platform::Pasteboard>(names);
    add_names<platform::Screen>(names);
    add_names<platform::Application>(names);
    add_names<platform::IdleClock>(names);
    add_names<platform::Workspace>(names);
    add_names<platform::Printing>(names);
    add_names<platform::SoftwareUpdater>(names);
    add_names<remote::HostSession>(names);
    return names;
}

}

// Every operation of every table, one row each: each row runs against a
// fresh host and connection and makes what it needs itself.
namespace {

class EveryOperationRoundTrips;

// The web process's side of every service.
struct Proxies {
    // Apart from w, the proxies are made directly on the link. The main window's proxy comes from
    // the link's own objects and is kept here as a plain reference, so a Proxies must go before
    // its link does.
    explicit Proxies(remote::HostLink const& link)
        : w(*link.objects().main_window())
        , menus(link)
        , panels(link)
        , board(link)
        , screen(link)
        , app(link)
        , clock(link)
        , workspace(link)
        , bar(link)
        , tile(link)
        , windows(link)
        , session(link)
        , printing(link)
        , updater(link)
    { }
    remote::RemoteWindow& w;
    remote::RemoteMenus menus;
    remote::RemotePanels panels;
    remote::RemotePasteboard board;
    remote::RemoteScreen screen;
    remote::RemoteApplication app;
    remote::RemoteIdleClock clock;
    remote::RemoteWorkspace workspace;
    remote::RemoteStatusBar bar;
    remote::RemoteDockTile tile;
    remote::RemoteWindows windows;
    remote::RemoteSession session;
    remote::RemotePrinting printing;
    remote::RemoteSoftwareUpdater updater;
};

// One operation's round trip: the row makes what it needs (from a fresh
// host and connection each) and checks both ends.
struct OperationRow {
    // Service and operation joined by a dot, exactly as add_names builds them; a misspelt name
    // fails CoverEveryOperationOnce in both directions.
    char const* operation;
    // A plain function pointer, so a row's lambda can capture nothing: what it needs comes from
    // the fixture and the proxies it is handed. Lambdas inside a row are free to capture.
    void (*check)(EveryOperationRoundTrips&, Proxies&);
};

// For the parameterised test's names: "window.set_frame" -> "window_set_frame".
std::string row_name(testing::TestParamInfo<OperationRow> const& info)
{
    std::string name = info.param.operation;
    // GoogleTest allows letters, digits and underscores in the names of parameterised tests, so
    // the dot has to go.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

// One test runs per OperationRow. GoogleTest constructs the fixture anew for each, and SetUp
// builds the proxies on the link HostOperations has just connected, so a window one row hides or a
// menu it renames does not reach the next row.
class EveryOperationRoundTrips : public HostOperations, public testing::WithParamInterface<OperationRow> {
public:
    // Static because both the instantiation and the coverage test need the table without a fixture
    // at hand.
    static std::vector<OperationRow> const& rows();

protected:
    void SetUp() override
    {
        HostOperations::SetUp();
        // A failed ASSERT in HostOperations::SetUp returns from that function alone, so without
        // this check the proxies would be built on a link that was never connected.
        if (HasFatalFailure())
            return;
        proxies = std::make_unique<Proxies>(link);
    }
    void TearDown() override
    {
        // The web process's objects go first: their ends reach the host.
        made_item.reset();
        made_submenu.reset();
        made_status.reset();
        made_popup.reset();
        proxies.reset();
        HostOperations::TearDown();
    }

    // Objects a row may need, each made by its first use in the row.
    std::shared_ptr<platform::VisualEffectView> side()
    {
        auto made = proxies->w.sidebar();
        EXPECT_TRUE(made);
        return made;
    }
    std::shared_ptr<platform::Menu> main_menu()
    {
        auto made = proxies->menus.main_menu();
        EXPECT_TRUE(made);
        return made;
    }
    std::shared_ptr<platform::MenuItem> item()
    {
        if (!made_item)
            made_item = proxies->menus.create_item("Demo", "d");
        EXPECT_TRUE(made_item);
        return made_item;
    }
    // The item, last in the main menu.
    std::shared_ptr<platform::MenuItem> item_in_main_menu()
    {
        auto main = main_menu();
        // An index equal to the count appends: with five items, index 5 makes the new one the
        // sixth. The rows for menu.item_at and menu.items rely on it being last.
        EXPECT_TRUE(main->insert_item(item(), main->item_count()));
        return made_item;
    }
    // The host's item of the main menu with that title.
    std::shared_ptr<fake::FakeMenuItem> host_item(std::string const& title)
    {
        // Looks in the fake menu itself, past the proxies, so a row can compare the two ends or
        // click the item as a user would. The search is by title, so a row that renames the item
        // has to ask for the new one.
        auto found = std::dynamic_pointer_cast<fake::FakeMenuItem>(menus->main_menu()->item_with_title(title));
        EXPECT_TRUE(found);
        return found;
    }
    std::shared_ptr<platform::Menu> submenu()
    {
        if (!made_submenu)
            made_submenu = proxies->menus.create_menu("Sub");
        EXPECT_TRUE(made_submenu);
        return made_submenu;
    }
    std::shared_ptr<platform::StatusItem> status()
    {
        // made_status is the fixture's one hold on the proxy; rows use the returned pointer within
        // an expression and keep no copy, which lets session.release_status_item end the item's
        // life by resetting this member.
        if (!made_status)
            made_status = proxies->bar.status_item_with_variable_length();
        EXPECT_TRUE(made_status);
        return made_status;
    }
    platform::LoadedWindow const& popup()
    {
        // The optional itself is kept, so the reference returned stays valid until TearDown resets
        // it, and the window is loaded a single time however many calls a row makes.
        if (!made_popup)
            made_popup = proxies->windows.load_window_resource("Popup");
        EXPECT_TRUE(made_popup && made_popup->window && made_popup->web_view);
        return *made_popup;
    }
    // The host's view of the pop-up.
    std::shared_ptr<fake::FakeWebView> popup_view()
    {
        // Called first for its effect: last_window() is the pop-up only once it has been loaded.
        popup();
        return std::dynamic_pointer_cast<fake::FakeWebView>(windows->last_window()->web_view());
    }

    std::unique_ptr<Proxies> proxies;
    std::shared_ptr<platform::MenuItem> made_item;
    std::shared_ptr<platform::Menu> made_submenu;
    std::shared_ptr<platform::StatusItem> made_status;
    std::optional<platform::LoadedWindow> made_popup;
};

}

std::vector<OperationRow> const& EveryOperationRoundTrips::rows()
{
    using T = EveryOperationRoundTrips;
    // As a rule, getters are tried by changing the fake and reading through the proxy, setters by
    // writing through the proxy and reading the fake. Several rows check the starting value first,
    // so the later value cannot be there by chance. The table is built once, at the first call,
    // and shared by the parameterised tests and the coverage test. A new operation is one more
    // entry with its name in the table's spelling.
    static std::vector<OperationRow> const table = {
        { "window.frame",
            [](T&, Proxies& p) {
                EXPECT_EQ(p.w.frame(), (Rect { 100, 200, 800, 600 }));
            } },
        { "window.set_frame",
            [](T& t, Proxies& p) {
                // The call waits for the host to have set the frame, so the fake may be read from
                // this thread right away. The rows for origin and title cannot do that.
                p.w.set_frame({ 10, 20, 640, 480 }, false);
                EXPECT_EQ(t.window->frame(), (Rect { 10, 20, 640, 480 }));
            } },
        { "window.set_origin",
            [](T& t, Proxies& p) {
                p.w.set_origin({ 30, 40 });
                EXPECT_EQ(p.w.frame(), (Rect { 30, 40, 800, 600 }));
                // A move is answered before the main loop has run it, so the fake is looked at
                // from that loop, where this check queues behind the move. Read from this thread,
                // the window might still be at 100, 200. The size stays 800 by 600, as a move
                // changes the origin alone.
                t.on_host([&] { EXPECT_EQ(t.window->frame(), (Rect { 30, 40, 800, 600 })); });
            } },
        { "window.min_size",
            [](T& t, Proxies& p) {
                t.on_host([&] { t.window->set_min_size({ 30, 40 }); });
                EXPECT_EQ(p.w.min_size(), (platform::Size { 30, 40 }));
            } },
        { "window.set_min_size",
            [](T& t, Proxies& p) {
                p.w.set_min_size({ 50, 60 });
                EXPECT_EQ(t.window->min_size(), (platform::Size { 50, 60 }));
            } },
        { "window.max_size",
            [](T& t, Proxies& p) {
                t.on_host([&] { t.window->set_max_size({ 900, 800 }); });
                EXPECT_EQ(p.w.max_size(), (platform::Size { 900, 800 }));
            } },
        { "window.set_max_size",
            [](T& t, Proxies& p) {
                p.w.set_max_size({ 1000, 900 });
                EXPECT_EQ(t.window->max_size(), (platform::Size { 1000, 900 }));
            } },
        { "window.center",
            [](T& t, Proxies& p) {
                // Put at a known place first, because a change of origin is all that is checked:
                // the row asks that the window has left 10, 20, not where the fake puts it.
                t.on_host([&] { t.window->set_frame({ 10, 20, 640, 480 }, false); });
                p.w.center();
                EXPECT_NE(t.window->frame().origin(), (platform::Point { 10, 20 }));
            } },
        { "window.style_mask", [](T& t, Proxies& p) { EXPECT_EQ(p.w.style_mask(), t.window->style_mask()); } },
        { "window.set_style_mask",
            [](T& t, Proxies& p) {
                p.w.set_style_mask(platform::StyleMaskTitled);
                EXPECT_EQ(t.window->style_mask(), platform::StyleMaskTitled);
            } },
        { "window.is_button_enabled",
            [](T& t, Proxies& p) {
                EXPECT_TRUE(p.w.is_button_enabled(platform::WindowButton::Zoom));
                t.on_host([&] { t.window->set_button_enabled(platform::WindowButton::Zoom, false); });
                EXPECT_FALSE(p.w.is_button_enabled(platform::WindowButton::Zoom));
            } },
        { "window.set_button_enabled",
            [](T& t, Proxies& p) {
                p.w.set_button_enabled(platform::WindowButton::Zoom, false);
                EXPECT_FALSE(t.window->is_button_enabled(platform::WindowButton::Zoom));
            } },
        { "window.set_background",
            [](T& t, Proxies& p) {
                p.w.set_background(platform::WindowBackground::White);
                EXPECT_EQ(t.window->background, platform::WindowBackground::White);
            } },
        { "window.title",
            [](T& t, Proxies& p) {
                t.on_host([&] { t.window->set_title("Host"); });
                EXPECT_EQ(p.w.title(), "Host");
            } },
        { "window.set_title",
            [](T& t, Proxies& p) {
                p.w.set_title("Title \"quoted\"");
                EXPECT_EQ(p.w.title(), "Title \"quoted\"");
                // As with the move above, the title is set on the main loop after the reply, so
                // the fake is read there.
                t.on_host([&] { EXPECT_EQ(t.window->title(), "Title \"quoted\""); });
            } },
        { "window.is_visible",
            [](T& t, Proxies& p) {
                EXPECT_TRUE(p.w.is_visible());
                t.on_host([&] { t.window->order_out(); });
                EXPECT_FALSE(p.w.is_visible());
            } },
        { "window.is_key", [](T& t, Proxies& p) { EXPECT_EQ(p.w.is_key(), t.window->is_key()); } },
        { "window.is_miniaturized",
            [](T& t, Proxies& p) {
                EXPECT_FALSE(p.w.is_miniaturized());
                t.on_host([&] { t.window->miniaturize(); });
                EXPECT_TRUE(p.w.is_miniaturized());
            } },
        { "window.is_full_screen",
            [](T& t, Proxies& p) {
                EXPECT_FALSE(p.w.is_full_screen());
                t.on_host([&] { t.window->toggle_full_screen(); });
                EXPECT_TRUE(p.w.is_full_screen());
                t.on_host([&] { t.window->toggle_full_screen(); });
                EXPECT_FALSE(p.w.is_full_screen());
            } },
        { "window.order_out",
            [](T& t, Proxies& p) {
                p.w.order_out();
                EXPECT_FALSE(t.window->is_visible());
            } },
        { "window.make_key_and_order_front",
            [](T& t, Proxies& p) {
                // SetUp has already shown the window; unless it is hidden first, the check below
                // would hold with no request at all.
                t.on_host([&] { t.window->order_out(); });
                p.w.make_key_and_order_front();
                EXPECT_TRUE(t.window->is_visible());
            } },
        { "window.make_key",
            [](T& t, Proxies& p) {
                p.w.make_key();
                EXPECT_TRUE(t.window->is_key());
            } },
        { "window.miniaturize",
            [](T& t, Proxies& p) {
                p.w.miniaturize();
                EXPECT_TRUE(t.window->is_miniaturized());
            } },
        { "window.toggle_full_screen",
            [](T& t, Proxies& p) {
                p.w.toggle_full_screen();
                EXPECT_TRUE(t.window->style_mask() & platform::StyleMaskFullScreen);
            } },
        { "window.close",
            [](T& t, Proxies&) {
                // Closes the pop-up rather than the main window that SetUp made. It is shown
                // first, so that its being hidden afterwards comes from close().
                auto const& loaded = t.popup();
                loaded.window->make_key_and_order_front();
                ASSERT_TRUE(t.windows->last_window()->is_visible());
                loaded.window->close();
                EXPECT_FALSE(t.windows->last_window()->is_visible());
            } },
        { "sidebar.frame",
            [](T& t, Proxies&) {
                t.on_host([&] { t.sidebar->set_frame({ 0, 0, 200, 600 }); });
                EXPECT_EQ(t.side()->frame(), (Rect { 0, 0, 200, 600 }));
            } },
        { "sidebar.set_frame",
            [](T& t, Proxies&) {
                t.side()->set_frame({ 0, 0, 250, 600 });
                EXPECT_EQ(t.sidebar->frame(), (Rect { 0, 0, 250, 600 }));
            } },
        { "sidebar.is_hidden",
            [](T& t, Proxies&) {
                EXPECT_FALSE(t.side()->is_hidden());
                t.on_host([&] { t.sidebar->set_hidden(true); });
                EXPECT_TRUE(t.side()->is_hidden());
            } },
        { "sidebar.set_hidden",
            [](T& t, Proxies&) {
                t.side()->set_hidden(true);
                EXPECT_TRUE(t.sidebar->is_hidden());
            } },
        { "sidebar.material", [](T& t, Proxies&) { EXPECT_EQ(t.side()->material(), platform::VisualEffectView::Material::Light); } },
        { "sidebar.set_material",
            [](T& t, Proxies&) {
                t.side()->set_material(platform::VisualEffectView::Material::Dark);
                EXPECT_EQ(t.sidebar->material(), platform::VisualEffectView::Material::Dark);
            } },
        { "windows.load_window_resource",
            [](T& t, Proxies&) {
                // popup_view() loads the pop-up and popup() returns the kept one, so loads stays
                // at 1 after both. Equal page ids show that the proxy stands for the view the host
                // loaded.
                auto view = t.popup_view();
                EXPECT_EQ(t.windows->loads, 1);
                EXPECT_EQ(t.popup().web_view->page_id(), view->page_id());
            } },
        { "webview.evaluate_script",
            [](T& t, Proxies&) {
                t.popup().web_view->evaluate_script("1+1");
                EXPECT_FALSE(t.popup_view()->evaluated_scripts().empty());
            } },
        { "webview.load_url",
            [](T& t, Proxies&) {
                t.popup().web_view->load_url("file:///x.html");
                EXPECT_EQ(t.popup_view()->loaded_urls().back(), "file:///x.html");
            } },
        { "webview.set_preferences",
            [](T& t, Proxies&) {
                platform::WebPreferences preferences;
                preferences.webgl_enabled = true;
                t.popup().web_view->set_preferences(preferences);
                EXPECT_TRUE(t.popup_view()->preferences.webgl_enabled);
            } },
        { "webview.set_application_name_for_user_agent",
            [](T& t, Proxies&) {
                t.popup().web_view->set_application_name_for_user_agent("App/1");
                EXPECT_EQ(t.popup_view()->application_name, "App/1");
            } },
        { "webview.set_custom_user_agent",
            [](T& t, Proxies&) {
                t.popup().web_view->set_custom_user_agent("Agent");
                EXPECT_EQ(t.popup_view()->custom_user_agent, "Agent");
            } },
        { "webview.set_draws_background",
            [](T& t, Proxies&) {
                t.popup().web_view->set_draws_background(false);
                EXPECT_FALSE(t.popup_view()->draws_background);
            } },
        { "webview.show_inspector",
            [](T& t, Proxies&) {
                t.popup().web_view->show_inspector();
                EXPECT_EQ(t.popup_view()->inspector_shown, 1);
            } },
        { "webview.frame",
            [](T& t, Proxies&) {
                t.popup_view()->set_frame({ 0, 0, 565, 400 });
                EXPECT_EQ(t.popup().web_view->frame(), (Rect { 0, 0, 565, 400 }));
            } },
        { "webview.set_frame",
            [](T& t, Proxies&) {
                t.popup().web_view->set_frame({ 5, 0, 300, 200 });
                EXPECT_EQ(t.popup_view()->frame(), (Rect { 5, 0, 300, 200 }));
            } },
        { "webview.set_alpha",
            [](T& t, Proxies&) {
                // One half is exact in binary floating point, so the check with EXPECT_EQ needs no
                // tolerance; the same holds for the 42.5 and 7.5 of the idle clock.
                t.popup().web_view->set_alpha(0.5);
                EXPECT_EQ(t.popup_view()->alpha, 0.5);
            } },
        { "session.web_view_of_page",
            [](T& t, Proxies& p) {
                auto main = p.session.web_view_of_page(t.main_view->page_id());
                ASSERT_TRUE(main);
                main->set_custom_user_agent("Main/1");
                EXPECT_EQ(t.main_view->custom_user_agent, "Main/1");
                main->set_frame({ 0, 0, 565, 600 });
                EXPECT_EQ(t.main_view->frame(), (Rect { 0, 0, 565, 600 }));
                // An id that belongs to no view gives null, not a proxy with nothing behind it.
                EXPECT_FALSE(p.session.web_view_of_page(12345));
            } },
        { "printing.run",
            [](T& t, Proxies& p) {
                // Two sheets at once (two windows of one page's app): each end
                // reaches its own caller, with its outcome.
                std::vector<std::string> ended;
                auto page = p.session.web_view_of_page(t.main_view->page_id());
                p.printing.run_print_sheet(page, t.link.objects().main_window(),
                    [&](bool printed) { ended.push_back(printed ? "first printed" : "first cancelled"); });
                p.printing.run_print_sheet(page, t.link.objects().main_window(),
                    [&](bool printed) { ended.push_back(printed ? "second printed" : "second cancelled"); });
                t.main_queue->drain();
                ASSERT_EQ(t.printing->sheets.size(), 2u);
                EXPECT_EQ(t.printing->sheets.front().web_view, t.main_view);
                EXPECT_EQ(t.printing->sheets.front().window, t.window);
                // Both sheets are open and neither has ended, so no callback may have run, even
                // after the queue is drained.
                EXPECT_TRUE(ended.empty());
                // The sheets end in the order they were opened, the first cancelled and the second
                // printed. Different outcomes make a swap visible: crossed callbacks would give
                // "second cancelled" and "first printed".
                t.printing->end_sheet(false);
                t.printing->end_sheet(true);
                t.receive_notices();
                EXPECT_EQ(ended, (std::vector<std::string> { "first cancelled", "second printed" }));
            } },
        { "updates.check",
            [](T& t, Proxies& p) {
                p.updater.check_for_updates();
                EXPECT_EQ(t.updater->checks, 1);
            } },
        { "menus.main_menu",
            [](T& t, Proxies& p) {
                auto main = t.main_menu();
                // The same proxy object both times, so menus can be compared by pointer. The rows
                // for menu.item_at, menu.items and item.submenu rest on the same rule for items
                // and submenus.
                EXPECT_EQ(main, p.menus.main_menu());
                EXPECT_EQ(main->item_count(), t.menus->main_menu()->item_count());
            } },
        { "menus.create_item",
            [](T& t, Proxies&) {
                EXPECT_EQ(t.item()->title(), "Demo");
                EXPECT_EQ(t.item()->key_equivalent(), "d");
            } },
        { "menus.create_menu", [](T& t, Proxies&) { EXPECT_EQ(t.submenu()->title(), "Sub"); } },
        { "menus.create_separator", [](T&, Proxies& p) { EXPECT_TRUE(p.menus.create_separator()->is_separator()); } },
        { "menu.insert_item",
            [](T& t, Proxies&) {
                auto main = t.main_menu();
                EXPECT_TRUE(main->insert_item(t.item(), main->item_count()));
                EXPECT_TRUE(t.host_item("Demo"));
            } },
        { "menu.item_count",
            [](T& t, Proxies&) {
                auto before = t.main_menu()->item_count();
                EXPECT_EQ(before, t.menus->main_menu()->item_count());
                t.item_in_main_menu();
                EXPECT_EQ(t.main_menu()->item_count(), before + 1);
            } },
        { "menu.item_at",
            [](T& t, Proxies&) {
                auto item = t.item_in_main_menu();
                EXPECT_EQ(t.main_menu()->item_at(t.main_menu()->item_count() - 1), item);
            } },
        { "menu.items",
            [](T& t, Proxies&) {
                auto item = t.item_in_main_menu();
                EXPECT_EQ(t.main_menu()->items().back(), item);
            } },
        { "menu.item_with_title",
            [](T& t, Proxies&) {
                auto item = t.item_in_main_menu();
                EXPECT_EQ(t.main_menu()->item_with_title("Demo"), item);
            } },
        { "menu.title", [](T& t, Proxies&) { EXPECT_EQ(t.submenu()->title(), "Sub"); } },
        { "menu.set_title",
            [](T& t, Proxies&) {
                t.submenu()->set_title("Renamed");
                EXPECT_EQ(t.submenu()->title(), "Renamed");
            } },
        { "menu.autoenables_items", [](T& t, Proxies&) { EXPECT_EQ(t.submenu()->autoenables_items(), true); } },
        { "menu.set_autoenables_items",
            [](T& t, Proxies&) {
                t.submenu()->set_autoenables_items(false);
                EXPECT_FALSE(t.submenu()->autoenables_items());
            } },
        { "menu.size", [](T& t, Proxies&) { EXPECT_EQ(t.main_menu()->size(), t.menus->main_menu()->size()); } },
        { "item.set_submenu", [](T& t, Proxies&) { EXPECT_TRUE(t.item()->set_submenu(t.submenu())); } },
        { "item.submenu",
            [](T& t, Proxies&) {
                ASSERT_TRUE(t.item()->set_submenu(t.submenu()));
                EXPECT_EQ(t.item()->submenu(), t.submenu());
            } },
        { "menu.supermenu",
            [](T& t, Proxies&) {
                auto item = t.item_in_main_menu();
                // The menu above a submenu is the one that holds its item: the item is in the main
                // menu, so the submenu's supermenu is the main menu. Setting a null submenu at the
                // end takes it off again and also reports success.
                ASSERT_TRUE(item->set_submenu(t.submenu()));
                EXPECT_EQ(t.submenu()->supermenu(), t.main_menu());
                ASSERT_TRUE(item->set_submenu(nullptr));
            } },
        { "item.menu",
            [](T& t, Proxies&) {
                auto item = t.item_in_main_menu();
                EXPECT_EQ(item->menu(), t.main_menu());
            } },
        { "item.title", [](T& t, Proxies&) { EXPECT_EQ(t.item()->title(), "Demo"); } },
        { "item.set_title",
            [](T& t, Proxies&) {
                t.item()->set_title("Demo 2");
                EXPECT_EQ(t.item()->title(), "Demo 2");
            } },
        { "item.key_equivalent", [](T& t, Proxies&) { EXPECT_EQ(t.item()->key_equivalent(), "d"); } },
        { "item.set_key_equivalent",
            [](T& t, Proxies&) {
                t.item()->set_key_equivalent("e");
                EXPECT_EQ(t.item()->key_equivalent(), "e");
            } },
        { "item.key_equivalent_modifier_mask",
            [](T& t, Proxies&) {
                auto item = t.item_in_main_menu();
                EXPECT_EQ(item->key_equivalent_modifier_mask(), t.host_item("Demo")->key_equivalent_modifier_mask());
            } },
        { "item.set_key_equivalent_modifier_mask",
            [](T& t, Proxies&) {
                t.item()->set_key_equivalent_modifier_mask(platform::ModifierShift);
                EXPECT_EQ(t.item()->key_equivalent_modifier_mask(), platform::ModifierShift);
            } },
        { "item.is_enabled", [](T& t, Proxies&) { EXPECT_TRUE(t.item()->is_enabled()); } },
        { "item.set_enabled",
            [](T& t, Proxies&) {
                t.item()->set_enabled(false);
                EXPECT_FALSE(t.item()->is_enabled());
            } },
        { "item.state", [](T& t, Proxies&) { EXPECT_EQ(t.item()->state(), platform::ItemStateOff); } },
        { "item.set_state",
            [](T& t, Proxies&) {
                t.item()->set_state(platform::ItemStateOn);
                EXPECT_EQ(t.item()->state(), platform::ItemStateOn);
            } },
        { "item.set_action",
            [](T& t, Proxies&) {
                int clicks = 0;
                auto item = t.item_in_main_menu();
                // A second action replaces the first. The single click adds 10; it would give 1 if
                // the old action had stayed and 11 if both ran.
                item->set_action([&] { ++clicks; });
                item->set_action([&] { clicks += 10; });
                EXPECT_TRUE(t.host_item("Demo")->click());
                // The click happens at the host's end, and the action runs here only when its
                // notice is read and the queue drained.
                t.receive_notices();
                EXPECT_EQ(clicks, 10);
            } },
        { "menu.remove_item",
            [](T& t, Proxies&) {
                auto item = t.item_in_main_menu();
                auto count = t.main_menu()->item_count();
                t.main_menu()->remove_item(item);
                EXPECT_EQ(t.main_menu()->item_count(), count - 1);
            } },
        { "menus.pop_up",
            [](T& t, Proxies& p) {
                std::shared_ptr<platform::MenuItem> chosen;
                int performed = 0;
                // An item with no action is disabled in a menu that enables its items.
                t.item()->set_action([&] { ++performed; });
                ASSERT_TRUE(t.submenu()->insert_item(t.item(), 0));
                // No window is given, and the host then uses its main window, as the check on
                // pop_ups() shows. The callback and the item's own action are separate results of
                // one choice, and both have to arrive: chosen is the page's own proxy, not a
                // second one for the same item.
                p.menus.pop_up(t.submenu(), { 5, 6 }, nullptr, [&](auto const& it) { chosen = it; });
                ASSERT_EQ(t.menus->pop_ups().size(), 1u);
                EXPECT_EQ(t.menus->pop_ups().front().window, t.window);
                // The answer names the host's item, as a user's choice would; the proxy at this
                // end has to be found again from it.
                t.menus->answer_pop_up(t.menus->pop_ups().front().menu->item_at(0));
                t.receive_notices();
                EXPECT_EQ(chosen, t.item());
                EXPECT_EQ(performed, 1);
            } },
        { "status_bar.status_item_with_variable_length",
            [](T& t, Proxies&) {
                t.status();
                EXPECT_EQ(t.status_bar->items().size(), 1u);
            } },
        { "status_item.set_title",
            [](T& t, Proxies&) {
                t.status()->set_title("Up", 12);
                EXPECT_EQ(t.status_bar->items().front()->font_size(), 12);
            } },
        { "status_item.title",
            [](T& t, Proxies&) {
                t.status()->set_title("Up", 12);
                EXPECT_EQ(t.status()->title(), std::optional<std::string>("Up"));
            } },
        { "status_item.set_image", [](T& t, Proxies&) { EXPECT_FALSE(t.status()->set_image("/no/such/image.png")); } },
        { "status_item.set_alternate_image", [](T& t, Proxies&) { EXPECT_FALSE(t.status()->set_alternate_image("/no/such/image.png")); } },
        { "status_item.set_menu",
            [](T& t, Proxies&) {
                t.status()->set_menu(t.submenu());
                EXPECT_TRUE(t.status_bar->items().front()->menu());
            } },
        { "status_item.set_action",
            [](T& t, Proxies&) {
                int clicks = 0;
                t.status()->set_action([&] { ++clicks; });
                EXPECT_TRUE(t.status_bar->items().front()->click());
                t.receive_notices();
                EXPECT_EQ(clicks, 1);
            } },
        { "status_item.set_highlight_mode",
            [](T& t, Proxies&) {
                t.status()->set_highlight_mode(true);
                EXPECT_TRUE(t.status_bar->items().front()->highlight_mode());
            } },
        { "session.release_status_item",
            [](T& t, Proxies&) {
                t.status();
                ASSERT_EQ(t.status_bar->items().size(), 1u);
                // Dropping the last pointer to the proxy is what sends the release. The host has
                // removed its item by the time reset() returns, so the check needs no wait.
                t.made_status.reset();
                EXPECT_TRUE(t.status_bar->items().empty());
            } },
        { "dock.set_badge_label",
            [](T& t, Proxies& p) {
                p.tile.set_badge_label("3");
                EXPECT_EQ(t.dock->badge_label(), std::optional<std::string>("3"));
            } },
        { "dock.badge_label",
            [](T& t, Proxies& p) {
                t.on_host([&] { t.dock->set_badge_label("3"); });
                EXPECT_EQ(p.tile.badge_label(), std::optional<std::string>("3"));
                t.on_host([&] { t.dock->set_badge_label(std::nullopt); });
                EXPECT_FALSE(p.tile.badge_label());
            } },
        { "panels.begin_open_panel",
            [](T& t, Proxies& p) {
                // Counted apart from the paths, so that an answer delivered twice fails even
                // though the paths would look right.
                int responses = 0;
                std::vector<std::string> paths;
                p.panels.begin_open_panel({ true, false, true }, [&](int, std::vector<std::string> chosen) {
                    paths = std::move(chosen);
                    ++responses;
                });
                t.panels->answer_open_panel(platform::ResponseOK, { "/tmp/a", "/tmp/b" });
                t.receive_notices();
                EXPECT_EQ(paths, (std::vector<std::string> { "/tmp/a", "/tmp/b" }));
                EXPECT_EQ(responses, 1);
            } },
        { "panels.begin_save_panel",
            [](T& t, Proxies& p) {
                int responses = 0;
                platform::SavePanelResult result;
                platform::SavePanelOptions options;
                options.allowed_file_types = std::vector<std::string> { "txt" };
                p.panels.begin_save_panel(options, nullptr, [&](int, platform::SavePanelResult r) {
                    result = std::move(r);
                    ++responses;
                });
                EXPECT_EQ(t.panels->save_panels.front().options.allowed_file_types, options.allowed_file_types);
                // The page passed no window, and the host attaches the sheet to its main window,
                // as it does for the pop-up menu.
                EXPECT_EQ(t.panels->save_panels.front().sheet_window, t.window);
                t.panels->answer_save_panel(platform::ResponseOK, { "/tmp", "/tmp/x.txt", "x.txt" });
                t.receive_notices();
                EXPECT_EQ(result.file_path, "/tmp/x.txt");
                EXPECT_EQ(responses, 1);
            } },
        { "panels.begin_alert",
            [](T& t, Proxies& p) {
                int response = 0;
                p.panels.begin_alert(
                    { "Sure?", "", { "Yes", "No" }, platform::AlertOptions::Style::Warning }, nullptr, [&](int r) { response = r; });
                EXPECT_EQ(t.panels->alerts.front().options.buttons.size(), 2u);
                t.panels->answer_alert(platform::AlertSecondButton);
                t.receive_notices();
                EXPECT_EQ(response, platform::AlertSecondButton);
            } },
        { "panels.run_modal_alert",
            [](T& t, Proxies& p) {
                platform::AlertOptions alert;
                alert.message = "Now";
                // The answer is the call's return value, so there is no callback to wait for and
                // no receive_notices().
                EXPECT_EQ(p.panels.run_modal_alert(alert), platform::AlertFirstButton);
                EXPECT_EQ(t.panels->modal_alerts.back().message, "Now");
            } },
        { "pasteboard.clear_contents",
            [](T& t, Proxies& p) {
                t.pasteboard->set_string("x", platform::Pasteboard::Type::PlainText);
                p.board.clear_contents();
                EXPECT_FALSE(t.pasteboard->read_string());
            } },
        { "pasteboard.set_string",
            [](T& t, Proxies& p) {
                p.board.set_string("<b>x</b>", platform::Pasteboard::Type::Html);
                EXPECT_EQ(t.pasteboard->string_for_type(platform::Pasteboard::Type::Html), std::optional<std::string>("<b>x</b>"));
            } },
        { "pasteboard.string_for_type",
            [](T& t, Proxies& p) {
                t.pasteboard->set_string("<b>x</b>", platform::Pasteboard::Type::Html);
                EXPECT_EQ(p.board.string_for_type(platform::Pasteboard::Type::Html), std::optional<std::string>("<b>x</b>"));
            } },
        { "pasteboard.read_string",
            [](T& t, Proxies& p) {
                t.pasteboard->set_string("x", platform::Pasteboard::Type::PlainText);
                EXPECT_EQ(p.board.read_string(), std::optional<std::string>("x"));
            } },
        { "pasteboard.read_image",
            [](T& t, Proxies& p) {
                // A single pixel with its four bytes. The zero and the 255 show that binary
                // content gets across, which a path through zero-terminated text would not keep.
                t.pasteboard->put_image({ 1, 1, { 1, 2, 0, 255 } });
                EXPECT_EQ(p.board.read_image()->rgba, (std::vector<std::uint8_t> { 1, 2, 0, 255 }));
            } },
        { "screen.main_visible_frame", [](T& t, Proxies& p) { EXPECT_EQ(p.screen.main_visible_frame(), t.screen->main_visible_frame()); } },
        { "screen.main_frame", [](T& t, Proxies& p) { EXPECT_EQ(p.screen.main_frame(), t.screen->main_frame()); } },
        { "screen.mouse_location", [](T& t, Proxies& p) { EXPECT_EQ(p.screen.mouse_location(), t.screen->mouse); } },
        { "application.terminate",
            [](T& t, Proxies& p) {
                p.app.terminate();
                EXPECT_EQ(t.application->terminated, 1);
            } },
        { "application.activate_ignoring_other_apps",
            [](T& t, Proxies& p) {
                p.app.activate_ignoring_other_apps();
                EXPECT_EQ(t.application->activated, 1);
            } },
        { "application.hide",
            [](T& t, Proxies& p) {
                p.app.hide();
                EXPECT_TRUE(t.application->hidden);
            } },
        { "application.unhide",
            [](T& t, Proxies& p) {
                t.on_host([&] { t.application->hide(); });
                p.app.unhide();
                EXPECT_FALSE(t.application->hidden);
            } },
        { "application.beep",
            [](T& t, Proxies& p) {
                p.app.beep();
                EXPECT_EQ(t.application->beeps, 1);
            } },
        { "application.request_user_attention",
            [](T& t, Proxies& p) {
                p.app.request_user_attention(platform::AttentionRequest::Informational);
                EXPECT_EQ(t.application->attention_requests, (std::vector { platform::AttentionRequest::Informational }));
            } },
        { "idle.seconds_since_last_input",
            [](T& t, Proxies& p) {
                t.on_host([&] { t.idle->seconds = 42.5; });
                EXPECT_EQ(p.clock.seconds_since_last_input(), 42.5);
            } },
        { "workspace.open_url",
            [](T& t, Proxies& p) {
                EXPECT_TRUE(p.workspace.open_url("https://example.org/", false));
                EXPECT_EQ(t.workspace->opened.back().url, "https://example.org/");
            } },
        { "workspace.launch_application",
            [](T& t, Proxies& p) {
                p.workspace.launch_application("Calculator");
                EXPECT_EQ(t.workspace->launched.back(), "Calculator");
            } },
        { "session.has_sidebar",
            [](T& t, Proxies& p) {
                EXPECT_TRUE(p.session.has_sidebar());
                // Without the view on the controller, has_sidebar turns false and w.sidebar()
                // gives null instead of a proxy with nothing behind it. The row's fixture is its
                // own, so the sidebar need not be put back.
                t.on_host([&] { t.controller->set_sidebar_view(nullptr); });
                EXPECT_FALSE(p.session.has_sidebar());
                EXPECT_FALSE(p.w.sidebar());
            } },
        { "session.set_translucent_sidebar",
            [](T& t, Proxies& p) {
                p.session.set_translucent_sidebar(true);
                EXPECT_TRUE(t.controller->translucent_sidebar());
            } },
    };
    return table;
}

TEST_P(EveryOperationRoundTrips, Row)
{
    GetParam().check(*this, *proxies);
}

INSTANTIATE_TEST_SUITE_P(HostOperations, EveryOperationRoundTrips, testing::ValuesIn(EveryOperationRoundTrips::rows()), row_name);

// Compares two sets of names in both directions: the rows' own, and those every_operation() reads
// from the tables. It runs without a host, since it needs the names alone.
TEST(HostOperationRows, CoverEveryOperationOnce)
{
    std::set<std::string> covered;
    // insert() reports in second whether the name was new, so a repeat is caught here; afterwards
    // the set could not show it.
    for (auto const& row : EveryOperationRoundTrips::rows())
        EXPECT_TRUE(covered.insert(row.operation).second) << row.operation << " has two rows";
    // Named one by one: a new table line without a row says which.
    auto const operations = every_operation();
    for (auto const& operation : operations)
        EXPECT_TRUE(covered.count(operation)) << operation << " has no round-trip row";
    // The other direction catches a row left behind when its operation was renamed or removed.
    for (auto const& operation : covered)
        EXPECT_TRUE(operations.count(operation)) << operation << " has a row but no table line";
}

// The notice table's lines across the socket: the workspace's reach the web
// process's workspace, dropped files the receiver its caller gave.
TEST_F(HostOperations, ServiceNoticesReachTheirReceivers)
{
    // Made by the test and handed to the link, so that the link passes workspace notices to the
    // object whose observer is added below.
    auto remote_workspace = std::make_shared<remote::RemoteWorkspace>(link);
    link.objects().set_workspace(remote_workspace);
    std::vector<std::pair<platform::WorkspaceNotice, std::optional<platform::RunningApplication>>> seen;
    remote_workspace->add_observer(
        [&](platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& app) { seen.emplace_back(notice, app); });
    // Sent from the host's main loop in one go. The two workspace notices have to arrive in this
    // order; the dropped files go to the other receiver, so they appear in dropped_files and not
    // in seen, which holds two entries.
    on_host([&] {
        workspace->post(platform::WorkspaceNotice::WillSleep);
        workspace->post(
            platform::WorkspaceNotice::DidActivateApplication, platform::RunningApplication { "Lorvex", "file:///opt/lorvex/" });
        host->server().broadcast(
            ipc::MessageName::ServiceNotice, remote::notice_payload(remote::service_notices, remote::FilesDropped { { "/tmp/x" } }));
    });
    receive_notices();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, platform::WorkspaceNotice::WillSleep);
    // Sleep concerns no application, so the optional has to stay empty across the socket rather
    // than arrive as a blank record.
    EXPECT_FALSE(seen[0].second);
    EXPECT_EQ(seen[1].first, platform::WorkspaceNotice::DidActivateApplication);
    ASSERT_TRUE(seen[1].second);
    EXPECT_EQ(seen[1].second->bundle_url, std::optional<std::string>("file:///opt/lorvex/"));
    EXPECT_EQ(dropped_files, (std::vector<std::vector<std::string>> { { "/tmp/x" } }));
}

// A move or a title of the main window is answered before the main loop runs
// it: reads see it at once, and the main loop runs it in the connection's
// order, before a later request that waits for the main loop.
TEST_F(HostOperations, WritesAnsweredAheadAreSeenAtOnceAndRunInOrder)
{
    remote::RemoteWindow w(link);
    auto release = hold_main_loop();
    // Run on another thread with the loop held, so the replies and the two reads cannot have
    // waited for it. The reads must already give the new values: 70, 80 with the size 800 by 600
    // kept from SetUp.
    auto ahead = std::async(std::launch::async, [&] {
        w.set_origin({ 70, 80 });
        w.set_title("Ahead");
        return std::make_pair(w.frame(), w.title());
    });
    // Bounded only so that a host that waits for its main loop fails here instead of hanging.
    bool answered = ahead.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Released before the ASSERT: a failed ASSERT returns at once, and the future of std::async
    // waits for its task when it is destroyed, so a loop still held could hang the test.
    release->set_value();
    ASSERT_TRUE(answered);
    auto [frame, title] = ahead.get();
    EXPECT_EQ(frame, (Rect { 70, 80, 800, 600 }));
    EXPECT_EQ(title, "Ahead");
    // This write does wait for the main loop, behind the two answered ahead. Were the origin
    // applied after it, the window would end at 70, 80 with the size 300 by 200 instead of at 5,
    // 6.
    w.set_frame({ 5, 6, 300, 200 }, false);
    EXPECT_EQ(w.frame(), (Rect { 5, 6, 300, 200 }));
    on_host([&] {
        EXPECT_EQ(window->frame(), (Rect { 5, 6, 300, 200 }));
        EXPECT_EQ(window->title(), "Ahead");
    });
}

// The idle clock answers on any thread: a busy main loop does not hold it up.
TEST_F(HostOperations, TheIdleClockIsAnsweredWhileTheMainLoopIsBusy)
{
    idle->seconds = 7.5;
    remote::RemoteIdleClock clock(link);
    auto release = hold_main_loop();
    // The same pattern as while_main_loop_is_busy(), written out because the answer itself is
    // needed afterwards.
    auto asked = std::async(std::launch::async, [&] { return clock.seconds_since_last_input(); });
    // Bounded only so that a host that waits for its main loop fails here instead of hanging.
    bool answered = asked.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release->set_value();
    ASSERT_TRUE(answered);
    EXPECT_EQ(asked.get(), 7.5);
}

// Requests a corrupted web process could send: each gets an error reply and
// a log line, nothing reaches the backend, and the host keeps serving.
TEST_F(HostOperations, RequestsThatDoNotFitAreRefusedWhereTheyAreRead)
{
    struct Case {
        char const* what;
        Array request;
    };
    // Numbers travel as doubles, so range, sign, fraction and finiteness all have to be checked
    // before a value becomes an enum, an index or a mask. Some limits are tried from just outside:
    // 4294967296 is 2 to the 32nd, one more than 32 bits hold, and 3 is the first number after the
    // last button. Titles and origins appear several times; they are answered ahead of the main
    // loop, so a wrong one must be refused as it is read, or the page would already have been told
    // that it worked.
    std::vector<Case> const cases = {
        { "button far out of range", { "window", "set_button_enabled", 0.0, 1000000.0, false } },
        { "button just past the last", { "window", "set_button_enabled", 0.0, 3.0, false } },
        { "negative button", { "window", "is_button_enabled", 0.0, -1.0 } },
        { "fractional button", { "window", "set_button_enabled", 0.0, 1.5, false } },
        { "text for a flag", { "window", "set_button_enabled", 0.0, 2.0, "no" } },
        { "missing argument", { "window", "set_button_enabled", 0.0, 2.0 } },
        { "extra argument", { "window", "center", 0.0, 1.0 } },
        { "not a finite frame", { "window", "set_frame", 0.0, Array { 0.0, 0.0, std::nan(""), 10.0 }, false } },
        { "short frame", { "window", "set_frame", 0.0, Array { 0.0, 0.0, 10.0 }, false } },
        { "mask beyond 32 bits", { "window", "set_style_mask", 0.0, 4294967296.0 } },
        { "negative index", { "menu", "item_at", 1.0, -1.0 } },
        { "unknown window", { "window", "set_title", 99.0, "x" } },
        { "text for an origin", { "window", "set_origin", 0.0, "here" } },
        { "short origin", { "window", "set_origin", 0.0, Array { 5.0 } } },
        { "not a finite origin", { "window", "set_origin", 0.0, Array { std::nan(""), 5.0 } } },
        { "number for a title", { "window", "set_title", 0.0, 5.0 } },
        { "move of an unknown window", { "window", "set_origin", 99.0, Array { 5.0, 5.0 } } },
        { "unknown menu item", { "item", "set_title", 12345.0, "x" } },
        { "unknown operation", { "window", "explode", 0.0 } },
        { "unknown service", { "reactor", "frame", 0.0 } },
        { "target that is not a number", { "window", "frame", "main" } },
        { "no operation", { "window" } },
        { "attention kind not listed", { "application", "request_user_attention", 0.0, 5.0 } },
        { "material not listed", { "sidebar", "set_material", 0.0, 0.0 } },
    };
    auto title = window->title();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count of one below belongs to this request and not to an
        // earlier one.
        log->clear();
        Value reply = raw(c.request);
        // A refusal is an ordinary reply with a text in error and no result, so the connection
        // stays usable for the next case in the loop.
        EXPECT_TRUE(reply.member("error").is_string());
        EXPECT_TRUE(reply.member("result").is_empty());
        EXPECT_EQ(logged(*log, "Refused host request"), 1u);
    }
    // After the whole table the window is as SetUp made it: nothing was applied in part, such as
    // the valid numbers of a frame that also held one that is not finite.
    EXPECT_TRUE(window->is_button_enabled(platform::WindowButton::Zoom));
    EXPECT_EQ(window->frame(), (Rect { 100, 200, 800, 600 }));
    EXPECT_EQ(window->title(), title);
    EXPECT_TRUE(application->attention_requests.empty());
    // A payload that is not a request at all.
    EXPECT_TRUE(client->request(ipc::MessageName::Call, Dictionary { { "op", "frame" } }).member("error").is_string());
    // The host still answers.
    EXPECT_EQ(link.objects().main_window()->frame(), (Rect { 100, 200, 800, 600 }));
}

// When a web process's connection ends, what its pages made leaves the
// host: a reloaded page finds no items, status items or badge of the old one.
TEST_F(HostOperations, WhatAConnectionMadeGoesWithIt)
{
    // Counted first, as the main menu may hold items already. The host's own item is added
    // straight to the fake menu, without a connection, and has to outlive the page's.
    auto before = menus->main_menu()->item_count();
    auto host_item = menus->create_item("Host's own", "");
    menus->main_menu()->add_item(host_item);
    {
        remote::HostLink other;
        auto connection = connect(other);
        remote::RemoteMenus remote_menus(other);
        auto main = remote_menus.main_menu();
        auto item = remote_menus.create_item("Page item", "p");
        auto submenu = remote_menus.create_menu("Page menu");
        ASSERT_TRUE(main->add_item(item));
        ASSERT_TRUE(item->set_submenu(submenu));
        submenu->add_item(remote_menus.create_item("Inner", ""));
        item->set_action([] {});
        auto status = remote::RemoteStatusBar(other).status_item_with_variable_length();
        remote::RemoteDockTile(other).set_badge_label("7");
        // The returned window is not kept, yet the host goes on showing the pop-up: it lasts as
        // long as the connection, as the checks before and after the shutdown show.
        ASSERT_TRUE(remote::RemoteWindows(other).load_window_resource("Popup"));
        ASSERT_EQ(status_bar->items().size(), 1u);
        // Two more than at the start: the host's own item and "Page item". "Inner" is in the
        // submenu and does not count.
        ASSERT_EQ(menus->main_menu()->item_count(), before + 2);
        // The fake window is held here, so its visibility can still be asked after the host has
        // let it go.
        auto popup = windows->last_window();
        bool shown = false;
        on_host([&] { shown = popup->is_visible(); });
        ASSERT_TRUE(shown);
        // The process dies with its proxies still alive: nothing is released in order.
        ::shutdown(connection->fd(), SHUT_RDWR);
        // The log line is taken as the sign that the host has finished with the connection. The
        // wait is at most 400 times 5 ms, about two seconds, and ends as soon as the line is
        // there; if it does not come, the count of it below fails.
        for (int i = 0; i < 400 && logged(*log, "connection ended") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Down by one, not two: the page's item has gone with its submenu, and the host's own is
        // still the same object.
        EXPECT_EQ(menus->main_menu()->item_count(), before + 1);
        EXPECT_EQ(menus->main_menu()->item_with_title("Page item"), nullptr);
        EXPECT_EQ(menus->main_menu()->item_with_title("Host's own"), host_item);
        EXPECT_TRUE(status_bar->items().empty());
        EXPECT_FALSE(dock->badge_label());
        EXPECT_FALSE(popup->is_visible());
        EXPECT_EQ(logged(*log, "connection ended"), 1u);
    }
    // Another process is served as before.
    EXPECT_EQ(link.objects().main_window()->title(), window->title());
}

// The screen's frames, the pointer and a menu item's state are answered on
// the serving thread: once a page has read an item (the main loop answers
// the first read), a busy main loop holds none of these up, and each answer
// is the host's state as the main loop last left it.
TEST_F(HostOperations, ScreenPointerAndMenuItemReadsAreAnsweredWhileTheMainLoopIsBusy)
{
    remote::RemoteScreen remote_screen(link);
    remote::RemoteMenus remote_menus(link);
    auto main = remote_menus.main_menu();
    auto item = remote_menus.create_item("Copied", "c");
    auto submenu = remote_menus.create_menu("Below");
    ASSERT_TRUE(main && item && submenu);
    ASSERT_TRUE(main->add_item(item));
    ASSERT_TRUE(item->set_submenu(submenu));
    // Shift with control, disabled and on are not what a new item has, so an answer made up from
    // defaults would fail the rows below.
    item->set_key_equivalent_modifier_mask(platform::ModifierShift | platform::ModifierControl);
    item->set_enabled(false);
    item->set_state(platform::ItemStateOn);
    screen->mouse = { 640, 360 };
    // A monitor change the host saw without any request.
    on_host([&] {
        screen->frame = { 0, 0, 1920, 1080 };
        screen->visible_frame = { 0, 40, 1920, 1040 };
    });

    struct Row {
        char const* read;
        std::function<void()> check;
    };
    // Each check compares with a value fixed before the rows run, because the same rows run twice:
    // once with the loop free and once with it held.
    std::vector<Row> const rows = {
        { "screen.main_frame",
            [&] {
                EXPECT_EQ(remote_screen.main_frame(), (Rect { 0, 0, 1920, 1080 }));
            } },
        { "screen.main_visible_frame",
            [&] {
                EXPECT_EQ(remote_screen.main_visible_frame(), (Rect { 0, 40, 1920, 1040 }));
            } },
        { "screen.mouse_location",
            [&] {
                EXPECT_EQ(remote_screen.mouse_location(), (platform::Point { 640, 360 }));
            } },
        { "item.title", [&] { EXPECT_EQ(item->title(), "Copied"); } },
        { "item.key_equivalent", [&] { EXPECT_EQ(item->key_equivalent(), "c"); } },
        { "item.key_equivalent_modifier_mask",
            [&] { EXPECT_EQ(item->key_equivalent_modifier_mask(), std::uint32_t(platform::ModifierShift | platform::ModifierControl)); } },
        { "item.is_enabled", [&] { EXPECT_FALSE(item->is_enabled()); } },
        { "item.state", [&] { EXPECT_EQ(item->state(), platform::ItemStateOn); } },
        { "item.submenu", [&] { EXPECT_EQ(item->submenu(), submenu); } },
        { "item.menu", [&] { EXPECT_EQ(item->menu(), main); } },
    };
    // Every read of these services has a row.
    std::set<std::string> covered, reads;
    for (auto const& row : rows)
        covered.insert(row.read);
    // The dispatch tables say which reads are answered without the main loop. Taking the expected
    // names from them makes the sets unequal as soon as such a read is added without a row here,
    // or a row names one that is no longer answered that way.
    remote::Dispatch<platform::Screen> screen_ops;
    remote::Dispatch<platform::MenuItem> item_ops;
    for (auto op : screen_ops.state_reads())
        reads.insert("screen." + std::string(op));
    for (auto op : screen_ops.any_thread_calls())
        reads.insert("screen." + std::string(op));
    for (auto op : item_ops.state_reads())
        reads.insert("item." + std::string(op));
    EXPECT_EQ(covered, reads);

    // The first pass runs with the loop free, because an item's first read is answered by it; the
    // values have to be right here as well.
    for (auto const& row : rows) {
        SCOPED_TRACE(std::string("first read: ") + row.read);
        row.check();
    }
    EXPECT_TRUE(while_main_loop_is_busy([&] {
        for (auto const& row : rows) {
            SCOPED_TRACE(row.read);
            row.check();
        }
    }));
}

// A read of an item never overtakes an earlier write of its own
// connection still waiting for the main loop, while another connection's
// read of the same item is answered from the copy at once.
TEST_F(HostOperations, AReadOfAMenuItemNeverOvertakesAnEarlierWriteOfItsConnection)
{
    remote::RemoteMenus remote_menus(link);
    auto item = std::dynamic_pointer_cast<remote::RemoteMenuItem>(remote_menus.create_item("Before", ""));
    ASSERT_TRUE(item);
    // Read through the fixture's own client with the loop free, so that the item is in the copy
    // before the loop is held.
    EXPECT_EQ(item->title(), "Before");
    EXPECT_TRUE(item->is_enabled());
    double id = static_cast<double>(item->id());
    auto connection = raw_connection();
    std::optional<ipc::Message> write, read, enabled;
    EXPECT_TRUE(while_main_loop_is_busy([&] {
        // Sent back to back without waiting for replies, which a client's one-at-a-time calls
        // could not do. The title read must wait for the write before it. is_enabled has to be
        // answered after both, though the write does not touch it, because the replies keep the
        // order of the requests.
        connection->send({ ipc::Kind::Request, ipc::MessageName::Call, 2, Array { "item", "set_title", id, "After" } });
        connection->send({ ipc::Kind::Request, ipc::MessageName::Call, 3, Array { "item", "title", id } });
        connection->send({ ipc::Kind::Request, ipc::MessageName::Call, 4, Array { "item", "is_enabled", id } });
        // The serving thread reads connections in turn: once this read is
        // answered, the three requests above have been read.
        EXPECT_EQ(item->title(), "Before");
    }));
    // Received after the loop has been released, since the write needs it. The ids have to come
    // back as 2, 3, 4: a title read that overtook the write would come first and say "Before".
    write = connection->receive();
    read = connection->receive();
    enabled = connection->receive();
    ASSERT_TRUE(write && read && enabled);
    EXPECT_EQ(write->id, 2u);
    EXPECT_EQ(read->id, 3u);
    EXPECT_EQ(read->payload.member("result"), Value("After"));
    EXPECT_EQ(enabled->id, 4u);
    EXPECT_EQ(enabled->payload.member("result"), Value(true));
    // The write's reply left after the copy took it.
    EXPECT_TRUE(while_main_loop_is_busy([&] { EXPECT_EQ(item->title(), "After"); }));
}

// An item's copied state follows requests of its menu too (a submenu's
// title is its item's, an item taken out has no menu), and leaves the copy
// with the item: a read of an item that has gone is refused by the main loop.
TEST_F(HostOperations, MenuItemReadsFollowTheirMenuAndGoWithTheItem)
{
    remote::RemoteMenus remote_menus(link);
    auto main = remote_menus.main_menu();
    auto item = remote_menus.create_item("Parent", "");
    auto submenu = remote_menus.create_menu("Parent");
    ASSERT_TRUE(main && item && submenu);
    ASSERT_TRUE(main->add_item(item));
    ASSERT_TRUE(item->set_submenu(submenu));
    // These two reads bring the item into the copy while the loop is free; what the next two
    // requests change must then reach the copy too.
    EXPECT_EQ(item->title(), "Parent");
    EXPECT_EQ(item->menu(), main);
    // Neither of these requests is addressed to the item. The first changes its title to "Renamed"
    // through its submenu, the second leaves it without a menu.
    submenu->set_title("Renamed");
    main->remove_item(item);
    EXPECT_TRUE(while_main_loop_is_busy([&] {
        EXPECT_EQ(item->title(), "Renamed");
        EXPECT_EQ(item->menu(), nullptr);
    }));

    // The id is kept outside the block, because the proxy and its connection are gone by the time
    // it is used.
    double gone = 0;
    {
        remote::HostLink other;
        auto connection = connect(other);
        auto made = std::dynamic_pointer_cast<remote::RemoteMenuItem>(remote::RemoteMenus(other).create_item("Short-lived", ""));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->title(), "Short-lived");
        gone = static_cast<double>(made->id());
        // Answered with the loop held, so the item is known to be in the copy before its
        // connection ends; the refusal at the end then shows that it was taken out.
        EXPECT_TRUE(while_main_loop_is_busy([&] { EXPECT_EQ(made->title(), "Short-lived"); }));
        ::shutdown(connection->fd(), SHUT_RDWR);
        for (int i = 0; i < 400 && logged(*log, "connection ended") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(logged(*log, "connection ended"), 1u);
    }
    log->clear();
    // Sent over the fixture's own connection, which is still open, with the id of an item whose
    // maker has left. A copy that still held it would answer "Short-lived" instead of an error.
    Value reply = raw({ "item", "title", gone });
    EXPECT_TRUE(reply.member("error").is_string());
    EXPECT_EQ(logged(*log, "Refused host request item.title"), 1u);
}
