// The Window command's sidebar and printing.

#include "commands/page/page_args.h"
#include "commands/page/page_call.h"
#include "commands/page/page_controller.h"
#include "commands/window/window.h"
#include "platform/printing.h"
#include "platform/services.h"
#include "platform/view.h"
#include "platform/web_view.h"

namespace pontis::commands {

namespace {

// The printed page is a column this wide, centred in the window.
constexpr double PrintColumnWidth = 565;
// The sidebar shows only on windows wider than this.
constexpr double SidebarMinimumWindowWidth = 900;

}

void Window::hide_sidebar()
{
    if (!m_window_controller)
        return;
    m_window_controller->set_translucent_sidebar(false);
    if (auto sidebar = m_window_controller->sidebar_view())
        sidebar->set_hidden(true);
}

void Window::show_sidebar()
{
    if (!m_window_controller)
        return;
    auto w = window();
    m_window_controller->set_translucent_sidebar(true);
    auto sidebar = m_window_controller->sidebar_view();
    if (w && sidebar && w->frame().width > SidebarMinimumWindowWidth)
        sidebar->set_hidden(false);
}

void Window::set_sidebar_width(Value width)
{
    auto sidebar = m_window_controller ? m_window_controller->sidebar_view() : nullptr;
    if (!sidebar)
        return;
    auto frame = sidebar->frame();
    frame.width = integer_value(width);
    sidebar->set_frame(frame);
}

void Window::set_sidebar_color(Text name)
{
    auto sidebar = m_window_controller ? m_window_controller->sidebar_view() : nullptr;
    if (!sidebar || !name.has_value())
        return;
    if (*name == "day")
        sidebar->set_material(platform::VisualEffectView::Material::Light);
    else if (*name == "night")
        sidebar->set_material(platform::VisualEffectView::Material::Dark);
}

void Window::print()
{
    auto* printing = platform::get<platform::Printing>();
    auto w = window();
    auto view = m_window_controller ? m_window_controller->web_view() : nullptr;
    // One sheet at a time; without a print service nothing is narrowed.
    if (!printing || !w || !view || m_printing)
        return;
    m_printing = true;
    // White behind the page while it is laid out for paper.
    w->set_background(platform::WindowBackground::White);
    // A centred column.
    double width = w->frame().width;
    auto frame = view->frame();
    frame.x = (width - PrintColumnWidth) * 0.5;
    frame.width = PrintColumnWidth;
    view->set_frame(frame);
    // The shared print settings, as a sheet on the window.
    std::weak_ptr<Window*> alive = m_alive;
    printing->run_print_sheet(view, w, [alive](bool) {
        if (auto self = alive.lock())
            (*self)->print_did_run();
    });
}

void Window::print_did_run()
{
    m_printing = false;
    auto w = window();
    auto view = m_window_controller ? m_window_controller->web_view() : nullptr;
    if (!w || !view)
        return;
    // The page takes the whole window again.
    auto frame = view->frame();
    frame.x = 0;
    frame.width = w->frame().width;
    view->set_frame(frame);
    w->set_background(platform::WindowBackground::Clear);
    view->evaluate_script(call_if_defined("app.ui.toggleTransclusentSidebar", "app.ui.toggleTransclusentSidebar()"));
}

}
