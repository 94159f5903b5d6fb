// The host's answer to one operation, end to end without the engines: the
// web process's proxy (RemoteDockTile) on this thread, the host's dispatch
// from the operation tables on a host thread, a fake dock tile behind it.
// Compare with the page's Dock.badge in the desktop bench, which adds the
// page's call into the bridge and both main loops.

#include "host/serving/host_services.h"
#include "host/shell_main_window.h"
#include "platform/fake/fake_window.h"
#include "remote/proxy_objects.h"
#include "remote/remote_dock_tile.h"
#include "remote/remote_menus.h"
#include "remote/remote_screen.h"
#include "remote/remote_window.h"
#include "shell/app_delegate.h"
#include "shell/window_controller.h"
#include "support/fake_desktop.h"
#include "support/host_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace pontis;

namespace {

struct Figures {
    double median;
    double best;
};

template<typename Call>
Figures figures(Call const& call)
{
    constexpr int batch = 2000, batches = 15;
    std::vector<double> per_call;
    for (int b = 0; b < batches; ++b) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i)
            call();
        per_call.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / batch);
    }
    std::sort(per_call.begin(), per_call.end());
    return { per_call[batches / 2], per_call.front() };
}

}

int main()
{
    test::FakeDesktop desktop;
    desktop.install_fakes<platform::DockTile, platform::Screen, platform::Menus>();
    desktop.dock->set_badge_label("3");
    auto window = std::make_shared<fake::FakeWindow>(nullptr, platform::Rect { 0, 0, 800, 600 }, platform::StyleMaskTitled);
    shell::AppDelegate delegate;
    auto controller = std::make_shared<shell::WindowController>();
    controller->set_window(window);
    delegate.set_window_controller(controller);

    std::string error;
    auto server = ipc::Server::listen(&error);
    if (!server) {
        std::fprintf(stderr, "host_bench: %s\n", error.c_str());
        return 1;
    }
    test::HostThread host(std::move(server));
    host::ShellMainWindow main_window(delegate);
    host::HostServices services(host.server(), main_window);
    host.start();
    std::shared_ptr<ipc::Client> client = ipc::Client::connect(host.server().socket_path(), host.server().token(), &error);
    if (!client) {
        std::fprintf(stderr, "host_bench: %s\n", error.c_str());
        return 1;
    }
    remote::HostLink link(client);
    remote::RemoteDockTile tile(link);
    auto& remote_window = *link.objects().main_window();
    std::printf("host round trip, proxy to host answer and back (median and best of 15 batches of 2000):\n");
    auto show = [](char const* name, Figures f) { std::printf("  %-26s %6.1f us  best %6.1f us\n", name, f.median, f.best); };
    show("DockTile.badge_label", figures([&] { (void)tile.badge_label(); }));
    show("Window.set_frame", figures([&] { remote_window.set_frame({ 1, 2, 640, 480 }, false); }));
    show("Window.frame", figures([&] { (void)remote_window.frame(); }));
    show("Window.set_origin (ahead)", figures([&] { remote_window.set_origin({ 1, 2 }); }));
    // What the main loop pays at each turn to keep the copy current.
    auto refresh_us = [&] {
        double us = 0;
        host.owner().run([&] {
            constexpr int turns = 20000;
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < turns; ++i)
                services.copy_state({ host::HostServices::CopyScope::Kind::Turn });
            us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / turns;
        });
        return us;
    };
    double refresh_alone = refresh_us();
    remote::RemoteScreen screen(link);
    show("Screen.main_visible_frame", figures([&] { (void)screen.main_visible_frame(); }));
    show("Screen.mouse_location", figures([&] { (void)screen.mouse_location(); }));
    // Items a page has read are copied; the main loop keeps each of them current.
    remote::RemoteMenus menus(link);
    constexpr int items = 50;
    std::vector<std::shared_ptr<platform::MenuItem>> made;
    for (int i = 0; i < items; ++i) {
        made.push_back(menus.create_item("Item " + std::to_string(i), ""));
        (void)made.back()->title();
    }
    show("MenuItem.title", figures([&] { (void)made.front()->title(); }));
    show("MenuItem.set_title", figures([&] { made.front()->set_title("Renamed"); }));
    // A menu's request may change any item's state: every item read is computed again.
    auto menu = menus.create_menu("Bench");
    show("Menu.set_title", figures([&] { menu->set_title("Renamed"); }));
    double refresh_with_items = refresh_us();
    // The spread of single calls: what the transport adds to the page's tail.
    std::vector<double> each;
    for (int i = 0; i < 20000; ++i) {
        auto start = std::chrono::steady_clock::now();
        (void)tile.badge_label();
        each.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(each.begin(), each.end());
    std::printf("  DockTile.badge_label, single calls: median %.1f us, p99 %.1f us\n", each[each.size() / 2], each[each.size() * 99 / 100]);
    std::printf("  the copy's refresh at a turn of the main loop, nothing changed: %.2f us, with %d menu items read %.2f us\n",
        refresh_alone, items, refresh_with_items);
    client.reset();
    host.stop();
    return 0;
}
