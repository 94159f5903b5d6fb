// The host's windows as web processes reach them: the main window, its
// sidebar, and the windows and web views made for pages (pop-ups).

#include "host/serving/host_services.h"
#include "platform/main_queue.h"
#include "platform/services.h"

namespace pontis::host {

namespace {

// Windows made for a connection's pages are that connection's own; the
// engine's questions of their views are answered here as for the main
// window: dialogs, file inputs, the context menu, the new-window policy and
// "Pontis.load.complete".
class ClientWindows final : public platform::Windows {
public:
    explicit ClientWindows(ClientSession& session)
        : m_session(session)
    { }
    std::optional<platform::LoadedWindow> load_window_resource(std::string const& name) override
    {
        auto* windows = platform::get<platform::Windows>();
        auto loaded = windows ? windows->load_window_resource(name) : std::nullopt;
        if (!loaded || !loaded->window || !loaded->web_view)
            return std::nullopt;
        auto& objects = m_session.services().objects();
        auto answers = m_session.services().main_window().answers_for(loaded->web_view);
        loaded->web_view->set_client(answers);
        auto id = objects.add_window({ m_session.client(), loaded->window, loaded->web_view, 0, answers });
        auto& server = m_session.services().server();
        auto observer = loaded->window->add_observer(
            [&server, &objects, client = m_session.client(), id](platform::WindowNotice notice, platform::Window&) {
                server.notify(client, ipc::MessageName::WindowNotice, remote::window_notice_payload({ id, notice }));
                // Released once the close has been told, outside the window's own notice.
                if (notice == platform::WindowNotice::WillClose) {
                    if (auto* queue = platform::get<platform::MainQueue>())
                        queue->async([&objects, alive = objects.lifetime(), id] {
                            if (alive.lock())
                                objects.release_window(id);
                        });
                }
            });
        const_cast<HostObjects::MadeWindow*>(objects.made_window(m_session.client(), id))->observer = observer;
        return loaded;
    }

private:
    ClientSession& m_session;
};

platform::VisualEffectView* sidebar(ClientSession& session)
{
    return session.services().main_window().sidebar().get();
}

}

std::unique_ptr<platform::Windows> windows_for(ClientSession& session)
{
    return std::make_unique<ClientWindows>(session);
}

void serve_windows(HostServices& services)
{
    services.serve<platform::Window>([](ClientSession& session, std::int64_t target) -> platform::Window* {
        if (target == 0)
            return session.services().objects().main_window().get();
        auto const* made = session.services().objects().made_window(session.client(), target);
        return made ? made->window.get() : nullptr;
    });
    services.serve<platform::VisualEffectView>(
        [](ClientSession& session, std::int64_t target) { return target == 0 ? sidebar(session) : nullptr; });
    services.serve<platform::Windows>([](ClientSession& session, std::int64_t) { return session.windows(); });
    services.serve<platform::WebView>([](ClientSession& session, std::int64_t target) -> platform::WebView* {
        if (target == 0)
            return session.services().objects().main_web_view().get();
        auto const* made = session.services().objects().made_window(session.client(), target);
        return made ? made->web_view.get() : nullptr;
    });
}

}
