/*
 * Builds a shell window together with its web view and hands both back as one result. A load makes
 * a new window, picks where the view comes from, ties the two together and then shows the window.
 * Between loads only a weak reference to the main view remains, so remembering it does not keep it
 * alive.
 */
#include "platform/gtk/gtk_windows.h"

#include "platform/frame_limits.h"
#include "platform/gtk/gtk_menus.h"
#include "platform/gtk/gtk_screen.h"
#include "platform/gtk/gtk_warm_web_process.h"
#include "platform/gtk/gtk_web_view.h"
#include "platform/gtk/gtk_window.h"

namespace pontis::gtk {

GtkWindows::GtkWindows(WebKitWebContext* context, std::unique_ptr<GtkWarmWebProcess> warm)
    : m_context(context)
    , m_warm(std::move(warm))
{ }

GtkWindows::~GtkWindows() = default;

std::optional<platform::LoadedWindow> GtkWindows::load_window_resource(std::string const&)
{
    constexpr double width = 1024, height = 700;
    GtkScreen screen;
    auto visible = screen.main_visible_frame().value_or(platform::Rect { 0, 0, width, height });
    auto window = std::make_shared<GtkShellWindow>(platform::centered({ 0, 0, width, height }, visible), m_autosaves);
    gtk_window_add_accel_group(window->widget(), GtkMenus::accelerators());
    auto main_view = m_main_view.lock();
    std::shared_ptr<GtkShellWebView> web_view;
    if (main_view) {
        web_view = std::make_shared<GtkShellWebView>(main_view->widget());
    } else {
        // Reached on the first load, and again once an earlier main view is gone. The warm view
        // must be taken before the reset below; after that reset, a later main view is made from
        // the context.
        web_view = m_warm ? std::make_shared<GtkShellWebView>(m_warm->view()) : std::make_shared<GtkShellWebView>(m_context);
        m_warm.reset();
        m_main_view = web_view;
    }
    web_view->set_window(window.get());
    window->set_content(GTK_WIDGET(web_view->widget()));
    web_view->set_frame({ 0, 0, width, height });
    window->make_key_and_order_front();
    return platform::LoadedWindow { window, web_view };
}

}
