/*
 * Passes questions about the window and its views to the delegate's current window controller,
 * keeping nothing between calls. With no controller the answers are null, so callers must check
 * each one.
 */
#include "host/shell_main_window.h"

#include "shell/app_delegate.h"
#include "shell/web_view_delegate.h"
#include "shell/window_controller.h"

namespace pontis::host {

std::shared_ptr<platform::Window> ShellMainWindow::window() const
{
    auto controller = m_delegate.window_controller();
    return controller ? controller->window() : nullptr;
}

std::shared_ptr<platform::WebView> ShellMainWindow::web_view() const
{
    auto controller = m_delegate.window_controller();
    return controller ? controller->web_view() : nullptr;
}

std::shared_ptr<platform::VisualEffectView> ShellMainWindow::sidebar() const
{
    auto controller = m_delegate.window_controller();
    return controller ? controller->sidebar_view() : nullptr;
}

void ShellMainWindow::set_translucent_sidebar(bool on)
{
    // Without a controller the setting is dropped: nothing here holds it for the next window.
    if (auto controller = m_delegate.window_controller())
        controller->set_translucent_sidebar(on);
}

// A pop-up's own answers, with no main menu of its own.
std::shared_ptr<platform::WebViewClient> ShellMainWindow::answers_for(std::shared_ptr<platform::WebView> const& web_view) const
{
    // Each call makes a new delegate, tied to its view before it is handed back, so two pop-ups
    // don't share one.
    auto answers = std::make_shared<shell::WebViewDelegate>(nullptr);
    answers->set_web_view(web_view);
    return answers;
}

}
